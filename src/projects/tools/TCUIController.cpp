/*
 * Runs one installed Lua tool as a screen, from unpacking to disposal. OnInit unpacks the zip,
 * then the UI bundle inside it, builds a panel, loads the script and hands it the panel. A stage
 * that fails is recorded through Report and the screen still ends up with a panel. Whether `table`
 * is set decides if ClickReturn and OnDispose have a script to ask. The session is made current
 * before each call into that table.
 */
#include "projects/tools/TCUIController.h"

#include <lua5.1/lua.hpp>

#include <cctype>
#include <chrono>
#include <filesystem>

#include "data/Config.h"
#include "engine/Log.h"
#include "frame/PopupManager.h"
#include "projects/tools/LuaBindings.h"
#include "projects/tools/ToolUIController.h"
#include "services/util/Encrypt.h"
#include "services/zip/ZipManager.h"
#include "ui/Package.h"
#include "ui/Root.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Letters, digits and underscores only, 1 to 64 of them, so no dot or slash can reach a path built
// from the name: "my_tool1" passes, "../x" fails on its first character.
bool IsPlainName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (const char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

// The hash is taken of the path, not of the file's content, so the same package path gives the
// same folder on every run. Callers append file names directly and rely on the trailing slash.
std::string TCUIController::UnpackFolder(const std::string& zippath) {
    return Config::CacheFolder() + Encrypt::MD5Encrypt(zippath) + "/";
}

// Keeps only the latest message in error_; earlier ones remain in the log.
void TCUIController::Report(const std::string& what) {
    error_ = what;
    engine::Log::Info("tool " + info_.name + ": " + what);
}

void TCUIController::OnInit() {
    if (auto* info = data.Get<Info>()) info_ = *info;
    zipPath = UnpackFolder(info_.zippath);
    session_ = std::make_shared<LuaBindings::Session>();
    session_->folder = zipPath;
    session_->packageName = info_.packname;

    std::error_code ec;
    fs::create_directories(zipPath, ec);
    bool unpacked = false;
    // Decompress hands back a failure, so an empty result means success; the bundle's call below
    // is tested the same way.
    if (auto failure = ZipManager::Decompress(info_.zippath, zipPath); !failure) {
        unpacked = true;
    } else {
        Report("the package cannot be unpacked");
    }
    // The UI package travels as a zip of a package folder; its name is a
    // plain name, so the bundle's file and folder stay inside the unpack folder.
    if (unpacked && IsPlainName(info_.packname)) {
        // For the name "MyTool" this is "mytool.pack", unpacked into "pack_mytool/". That folder
        // is emptied first, so files from an earlier run do not linger.
        const std::string bundle = zipPath + Lower(info_.packname) + ".pack";
        const std::string folder = zipPath + "pack_" + Lower(info_.packname) + "/";
        fs::remove_all(folder, ec);
        if (!ZipManager::Decompress(bundle, folder)) {
            // Registered under a name no program package has, so a bundle
            // named like one ("EventEditor") neither replaces it nor takes
            // it away when the tool closes.
            auto added = ui::Package::AddGuestPackage(folder, BundleName(info_.packname));
            if (added) {
                uiid = added.package->Id();
                session_->bundleFolder = folder;
                session_->bundleId = uiid;
            } else {
                Report("the UI package cannot be added: " + added.error);
            }
        } else {
            Report("the UI bundle cannot be unpacked");
        }
    }
    std::shared_ptr<ui::Component> panel;
    // With no package, or no "Panel" in it, the empty component below takes over, so the code
    // after it can use `panel` without a null check.
    if (!uiid.empty())
        panel = ui::Package::Create<ui::Component>(BundleName(info_.packname), "Panel");
    if (!panel) {
        panel = std::make_shared<ui::Component>();
        const ui::Vec2 size = ui::Root::Inst().DesignSize();
        panel->SetSize(size.x, size.y);
    }
    if (auto* top = dynamic_cast<ui::Component*>(panel->GetChild("top")))
        if (ui::Object* title = top->GetChild("title")) title->SetText(info_.name);

    if (unpacked) {
        LuaManager& lua = LuaManager::Inst();
        lua.AddSearchPath(zipPath);
        // The tool's require looks in its own folder only: a tool opened
        // earlier in the run never shadows this one's modules.
        env_ = lua.NewEnvironment(zipPath);
        // Set only while still unset, so a rule put there earlier stays in force.
        if (!LuaBindings::WebAddressAllowed())
            LuaBindings::WebAddressAllowed() = &ToolUIController::AllowsWebAddress;
        LuaBindings::Install(env_, session_);
        std::string error;
        auto result = lua.DoFile(zipPath + "main.lua", env_, &error);
        if (!result) {
            Report(error);
        } else {
            table = std::move(*result);
        }
        if (table) {
            LuaBindings::MakeCurrent(session_);
            // The first callback pushes the panel and returns 1, the number of arguments; the 0
            // after it says no result is wanted.
            const bool ok = lua.CallFunction(
                table, "init",
                [panel](lua_State* L) {
                    LuaBindings::PushObject(L, panel);
                    return 1;
                },
                0, nullptr, &error);
            // A failed init leaves `table` in place, so back and dispose are still called on the
            // script.
            if (!ok) {
                Report(error);
                PopupManager::ShowMessage(error);
            }
        }
    }
    mview = panel;
    uiType = UIType::Normal;
    BaseController::OnInit();
}

// The screen closes when there is no script, when the script has no `back`, when the call fails or
// when it answers true. In Lua only nil and false count as false, so a `back` answering 0 closes
// too.
void TCUIController::ClickReturn() {
    if (!table) {
        BaseController::ClickReturn();
        return;
    }
    bool close = false;
    std::string error;
    LuaBindings::MakeCurrent(session_);
    auto back = LuaManager::Inst().GetLuaFunction(table, "back");
    if (!back) {
        close = true;
    } else if (!LuaManager::Inst().Call(
                   *back, nullptr, 1, [&close](lua_State* L) { close = lua_toboolean(L, -1); },
                   &error)) {
        // A script that fails here (or runs out of time answering) must not
        // hold the user on its screen.
        Report(error);
        close = true;
    }
    if (!close && BackAgain()) {
        Report("a second back closed the tool its script kept open");
        close = true;
    }
    if (close) {
        BaseController::ClickReturn();
        return;
    }
    // Each refusal restarts the window. After one at second 10, a back at 12.5 closes the tool,
    // while one at 14 leaves the decision to the script again.
    refusedAt_ = SteadySeconds();
}

bool TCUIController::BackAgain() const {
    return refusedAt_ >= 0 && SteadySeconds() - refusedAt_ <= kSecondBackSeconds;
}

void TCUIController::OnDispose() {
    // Comes before the script's dispose, so the package goes even if that call fails. An empty
    // uiid means none was added.
    if (!uiid.empty()) ui::Package::RemovePackage(uiid);
    uiid.clear();
    if (table) {
        std::string error;
        LuaBindings::MakeCurrent(session_);
        if (!LuaManager::Inst().CallFunction(table, "dispose", nullptr, 0, nullptr, &error))
            Report(error);
    }
    // Both references are dropped before LuaGC runs, since values they still held could not be
    // collected.
    table = LuaRef();
    env_ = LuaRef();
    LuaBindings::Close(session_);
    // What the tool made goes now, while the screen's UI still stands.
    LuaManager::Inst().LuaGC();
    BaseController::OnDispose();
}
