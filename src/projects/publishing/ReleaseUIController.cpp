#include "projects/publishing/ReleaseUIController.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <SDL2/SDL_video.h>

#include <nlohmann/json.hpp>

#include "data/Config.h"
#include "data/EventConst.h"
#include "engine/App.h"
#include "engine/AtomicFile.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "projects/create/ProjectIdentity.h"
#include "projects/publishing/ReleaseNames.h"
#include "projects/publishing/ReleaseUtil.h"
#include "services/bridges/ApkOperate.h"
#include "services/bridges/FileOperate.h"
#include "services/bridges/desktop/DesktopFilePlugin.h"
#include "services/bridges/desktop/DesktopPackage.h"
#include "services/bridges/desktop/SigningKeys.h"
#include "services/images/SaveImage.h"
#include "services/zip/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDesktopEntry = "game.desktop";
constexpr const char* kStartScript = "start.sh";
// Nobody knows at packing time where the product will be unpacked, and a
// launcher starts in any working folder, so the entry runs the start script
// beside itself: %k is the entry's own file. Written for the entry format's
// two escaping layers (string escapes, then quoting), it runs
//   sh -c 'exec sh "$(dirname -- "$0")/start.sh"' <the entry's path>
constexpr const char* kLauncherExec =
    R"(sh -c "exec sh \\"\\$(dirname -- \\"\\$0\\")/start.sh\\"" %k)";
// The files of the installed package that only the editor needs.
const std::vector<std::string> kEditorOnly = {"assets/tool/", "META-INF/"};

// Everything written here lies in the work folder, which is packed and removed.
bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    const engine::Status s = engine::AtomicFile::WriteScratch(path, text);
    if (!s && error) *error = "cannot write " + path;
    return static_cast<bool>(s);
}

std::string SettingOr(const char* key, const std::string& fallback) {
    if (auto* app = engine::App::Current()) return app->GetSettings().GetString(key, fallback);
    return fallback;
}

std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The first file below the folder that is larger than one package entry may
// be, with its size; signing refuses such a file only after the whole tree
// was packed, which takes minutes for a program with debug information.
std::optional<std::string> OversizedFile(const std::string& folder, std::uint64_t cap) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        const std::uint64_t size = it->file_size(ec);
        if (!ec && size > cap)
            return fs::relative(it->path(), folder, ec).string() + " is " +
                   std::to_string(size >> 20) + " MiB, more than the " + std::to_string(cap >> 20) +
                   " MiB a package entry may hold";
    }
    return std::nullopt;
}

}  // namespace

const std::vector<int>& ReleaseUIController::IconSizes() {
    static const std::vector<int> sizes = {192, 144, 96, 72, 48, 36};
    return sizes;
}

void ReleaseUIController::OnInit() {
    view = EventEditor::UI_WaitPopup::CreateInstance();
    mview = view;
    uiType = UIType::Fix;
    BaseController::OnInit();
}

void ReleaseUIController::OnEnter() {
    if (auto* info = data.Get<Info>("ReleaseUIController")) model = *info;
    // The device stays awake for the run: a screen saver or a locked screen
    // mid-way would leave the user guessing whether it still runs.
    screenSaverWasOn_ = SDL_IsScreenSaverEnabled() == SDL_TRUE;
    SDL_DisableScreenSaver();
    BaseController::OnEnter();
    InitEnviroment();
}

void ReleaseUIController::OnExit() {
    RestoreScreenSaver();
    data = result_;
    BaseController::OnExit();
}

void ReleaseUIController::OnDispose() {
    RestoreScreenSaver();
    BaseController::OnDispose();
}

void ReleaseUIController::RestoreScreenSaver() {
    if (!screenSaverWasOn_) return;
    screenSaverWasOn_ = false;
    SDL_EnableScreenSaver();
}

void ReleaseUIController::Show(int step) {
    const auto& texts = EventConst::ReleaseStep;
    if (view && step >= 0 && step < static_cast<int>(texts.size()))
        view->m_title->SetText(texts[static_cast<std::size_t>(step)]);
}

std::function<void()> ReleaseUIController::Step(void (ReleaseUIController::*step)()) {
    return [weak = std::weak_ptr<bool>(alive_), this, step] {
        if (weak.expired() || ended_) return;
        (this->*step)();
    };
}

void ReleaseUIController::Fail(int toast, const std::string& why) {
    FailWith(EventConst::ReleaseStep[static_cast<std::size_t>(toast)], why);
}

void ReleaseUIController::FailWith(const std::string& step, const std::string& why) {
    if (ended_) return;
    // The user sees which step failed and why; the log keeps the same.
    engine::Log::Info("publishing: " + step + (why.empty() ? "" : ": " + why));
    PopupManager::ShowMessage(why.empty() ? step : step + ": " + why);
    // A pair made in a run that failed later is kept; it is told of all the same.
    if (keyMade_) DialogManager::ShowNormal(KeyNotice());
    DeleteCache();
}

std::function<void()> ReleaseUIController::FileFailure(int toast) {
    return [this, weak = std::weak_ptr<bool>(alive_), toast] {
        if (!weak.expired() && !ended_) Fail(toast, FileOperate::LastFailure());
    };
}

std::function<void()> ReleaseUIController::PluginFailure(int toast) {
    return [this, weak = std::weak_ptr<bool>(alive_), toast] {
        if (!weak.expired() && !ended_) Fail(toast, ApkOperate::LastFailure());
    };
}

void ReleaseUIController::InitEnviroment() {
    std::error_code ec;
    if (fs::exists(Config::ZipCacheFolder(), ec)) {
        Show(0);
        // A failed deletion still goes on: creating the folder then fails the run.
        FileOperate::DeleteFolder(FileOperate::Info(Config::ZipCacheFolder(), "",
                                                    Step(&ReleaseUIController::LoadEnvironment),
                                                    Step(&ReleaseUIController::LoadEnvironment)));
        return;
    }
    LoadEnvironment();
}

void ReleaseUIController::LoadEnvironment() {
    std::error_code ec;
    fs::create_directories(Config::ZipCacheFolder(), ec);
    Show(1);
    if (ec) {
        FailWith(EventConst::WriteFail,
                 "cannot create the work folder " + Config::ZipCacheFolder() + ": " + ec.message());
        return;
    }
    if (model.type == 4) {
        CopyResources();
        return;
    }
    if (model.type != 2 && model.type != 3) {
        ConfigFail("no such kind of product: " + std::to_string(model.type));
        return;
    }
    if (!ReleaseNames::IsValidPackName(model.packname)) {
        ConfigFail("not a package name: \"" + model.packname +
                   "\" (letters, digits and \"_\" in two or more parts separated by \".\", "
                   "each starting with a letter)");
        return;
    }
    // Published games keep their saves in a folder named by the package name,
    // so two projects of one package name would share them.
    const auto owners = ProjectIdentity::PackageOwners(Config::RootPath(), Config::ProjectPath);
    if (auto other = owners.find(model.packname); other != owners.end()) {
        ConfigFail("the project \"" + other->second + "\" has the package name " + model.packname +
                   " too, and their games would share one save folder; give one of them "
                   "another package name");
        return;
    }
    const std::string destination = WithoutSlash(Config::ReleasePath());
    FileOperate::CopyPackage(
        FileOperate::Info("", Config::ReleasePath(), Step(&ReleaseUIController::ReleaseEnvironment),
                          [this, weak = std::weak_ptr<bool>(alive_), destination] {
                              if (weak.expired() || ended_) return;
                              // The copy both reads the installed program and writes the work
                              // folder; what failed names its path, so the path tells which.
                              const std::string& why = FileOperate::LastFailure();
                              if (why.find(destination) != std::string::npos)
                                  FailWith(EventConst::WriteFail, why);
                              else
                                  Fail(2, why);
                          }));
}

void ReleaseUIController::ReleaseEnvironment() {
    Show(3);
    // The desktop's package copy arrives unpacked: nothing is left to extract.
    CopyResources();
}

void ReleaseUIController::CopyResources() {
    Show(5);
    const std::string assets = Config::ReleasePath() + "assets/";
    std::error_code ec;
    fs::create_directories(assets, ec);
    std::string error;
    if (ec) {
        ConfigFail("cannot create " + assets + ": " + ec.message());
        return;
    }
    if (!WriteText(assets + "config.txt",
                   ReleaseNames::RunConfig(model.type, model.type == 4 ? 0 : model.screen),
                   &error)) {
        ConfigFail(error);
        return;
    }
    if (model.type == 2) {
        ReleaseUtil util;
        auto weak = std::weak_ptr<bool>(alive_);
        util.CopyThread(assets, [this, weak](std::optional<std::string> failure) {
            if (weak.expired() || ended_) return;
            if (failure) {
                ConfigFail(*failure);
                return;
            }
            ChangeIcon();
        });
        return;
    }
    FileOperate::CopyFolder(
        FileOperate::Info(Config::ProjectPath + "/", assets,
                          Step(model.type == 4 ? &ReleaseUIController::JustCompress
                                               : &ReleaseUIController::ChangeIcon),
                          FileFailure(11)));
}

std::optional<std::string> ReleaseUIController::CreateIcon() {
    const std::string root = Config::ReleasePath();
    std::error_code ec;
    fs::remove_all(root + "icons", ec);
    // The template project stays in the installed assets (the package copy
    // leaves it out), so its icon and splash are taken from there.
    const std::string templateFolder =
        DesktopFilePlugin::AssetsRoot() + "/" + DesktopFilePlugin::kTemplateFolder + "/";
    auto pick = [&](const std::string& own, const std::string& fallback) {
        return fs::is_regular_file(root + own, ec) ? root + own : templateFolder + fallback;
    };
    const std::string iconSource = pick("assets/icon/icon.png", "icon/icon.png");
    std::string error;
    auto icon = engine::Image::Load(iconSource, &error);
    if (!icon || icon->Empty()) return "cannot read the icon " + iconSource + ": " + error;
    for (const int size : IconSizes()) {
        const engine::Image square =
            SaveImage::ScaleTexture(*icon, static_cast<double>(size) / icon->Width(),
                                    static_cast<double>(size) / icon->Height());
        const std::string folder =
            root + "icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/";
        fs::create_directories(folder, ec);
        if (ec) return "cannot create " + folder;
        const engine::Image fitted = square.Width() == size && square.Height() == size
                                         ? square
                                         : square.ScaledBilinear(size, size);
        if (!fitted.SavePNG(folder + model.packname + ".png", &error)) return error;
    }
    const std::string splash = pick("assets/splash/splash.png", "splash/splash.png");
    fs::create_directories(root + "res", ec);
    fs::copy_file(splash, root + "res/splash.png", fs::copy_options::overwrite_existing, ec);
    if (ec) return "cannot copy the splash " + splash + ": " + ec.message();

    // The launcher runs the start script beside it; its command is fixed text,
    // so nothing from the project can change what it runs.
    const std::string program = fs::path(DesktopFilePlugin::ProgramPath()).filename().string();
    // The libraries that travel in "lib/" come before the system's, so the
    // game starts on a desktop without the editor's packages.
    const std::string script =
        "#!/bin/sh\n"
        // CDPATH would send a relative "cd" to a like-named folder elsewhere.
        "here=\"$(CDPATH= cd -P -- \"$(dirname -- \"$0\")\" && pwd -P)\" || exit 1\n"
        "LD_LIBRARY_PATH=\"$here/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}\"\n"
        "export LD_LIBRARY_PATH\n"
        "exec \"$here/" +
        program + "\" --assets \"$here/assets\" \"$@\"\n";
    if (!WriteText(root + kStartScript, script, &error)) return error;
    // The packed product keeps the execute bits the files here have.
    const auto runnable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(root + kStartScript, runnable, ec);
    if (ec) return std::string("cannot make ") + kStartScript + " runnable: " + ec.message();
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + Config::AppName() +
                              "\nExec=" + kLauncherExec + "\nIcon=" + model.packname +
                              "\nTerminal=false\nCategories=Game;\n";
    if (!WriteText(root + kDesktopEntry, entry, &error)) return error;
    nlohmann::json manifest = {{"tag", "manifest"},
                               {"attributes",
                                {{"package", model.packname},
                                 {"label", Config::AppName()},
                                 {"desktopEntry", kDesktopEntry}}},
                               {"children", nlohmann::json::array()}};
    if (!WriteText(root + DesktopPackage::kManifestName, manifest.dump(2), &error)) return error;
    return std::nullopt;
}

void ReleaseUIController::ChangeIcon() {
    Show(6);
    if (auto failure = CreateIcon()) {
        ConfigFail(*failure);
        return;
    }
    Show(7);
    Show(8);
    // The key pair lives outside the product: only its paths are kept. The
    // settings may name a pair of the user's own; otherwise the data folder's
    // pair is used, made on the first publish.
    const std::string namedCert = SettingOr("signCert", "");
    const std::string namedKey = SettingOr("signKey", "");
    SigningKeys::Pair pair;
    engine::Status keys =
        namedCert.empty() && namedKey.empty()
            ? SigningKeys::Ensure(
                  Config::GetPlatform().appDataFolder + "/" + SigningKeys::kFolderName, &pair)
            : SigningKeys::Named(namedCert, namedKey, &pair);
    if (!keys) {
        ConfigFail(keys.message());
        return;
    }
    pempath = pair.publicPath;
    pk8path = pair.privatePath;
    keyMade_ = pair.made;
    DeleteOlder();
}

void ReleaseUIController::DeleteOlder() {
    const std::string root = Config::ReleasePath();
    auto weak = std::weak_ptr<bool>(alive_);
    FileOperate::DeleteFolder(FileOperate::Info(
        root + "assets/" + DesktopFilePlugin::kTemplateFolder + "/", "",
        [this, weak, root] {
            if (weak.expired() || ended_) return;
            std::error_code ec;
            for (const auto& path : kEditorOnly) fs::remove_all(root + path, ec);
            if (model.type == 2) fs::remove_all(root + "assets/icon/", ec);
            Show(9);
            const std::string manifest = root + DesktopPackage::kManifestName;
            ApkOperate::SetPackName(
                model.packname, model.version, model.code, manifest,
                [this, weak, manifest] {
                    if (weak.expired() || ended_) return;
                    Show(10);
                    ApkOperate::SetApkName(
                        Config::AppName(), ReleaseNames::SanitiseName(model.appname), manifest,
                        Step(&ReleaseUIController::PackageResources), PluginFailure(11));
                },
                PluginFailure(11));
        },
        FileFailure(11)));
}

void ReleaseUIController::PackageResources() {
    Show(12);
    if (auto oversized = OversizedFile(Config::ReleasePath(), ZipLimits::Current().maxEntrySize)) {
        Fail(13, *oversized);
        return;
    }
    outapk = Config::ZipCacheFolder() + "cache.apk";
    ApkOperate::CompressApk(Config::ReleasePath(), outapk, Step(&ReleaseUIController::SignApk),
                            PluginFailure(13));
}

void ReleaseUIController::SignApk() {
    const std::string out = ReleaseNames::ProductPath(Config::RootPath(), model.appname, ".zip");
    Show(14);
    auto weak = std::weak_ptr<bool>(alive_);
    ApkOperate::SignApk(
        pempath, pk8path, outapk, out,
        [this, weak, out] {
            if (weak.expired() || ended_) return;
            std::string notice = EventConst::ReleaseStep[16] + "\n" + out;
            // Said once, when the pair is made: where it is and what losing it costs.
            if (keyMade_) notice += "\n\n" + KeyNotice();
            DialogManager::ShowNormal(notice);
            DeleteCache();
        },
        PluginFailure(15));
}

void ReleaseUIController::JustCompress() {
    Show(12);
    outapk = ReleaseNames::ProductPath(Config::RootPath(), model.appname, ".zip");
    auto weak = std::weak_ptr<bool>(alive_);
    ApkOperate::CompressApk(
        Config::ReleasePath(), outapk,
        [this, weak] {
            if (weak.expired() || ended_) return;
            DialogManager::ShowNormal(EventConst::BackupSuccess + "\n" + outapk);
            result_ = std::string("ok");
            DeleteCache();
        },
        [this, weak] {
            if (!weak.expired() && !ended_)
                FailWith(EventConst::BackupFail, ApkOperate::LastFailure());
        });
}

std::string ReleaseUIController::KeyNotice() const {
    return EventConst::SigningKeyMade + "\n" + fs::path(pk8path).parent_path().string();
}

void ReleaseUIController::ConfigFail(const std::string& why) {
    Fail(11, why);
}

void ReleaseUIController::DeleteCache() {
    if (ended_) return;
    ended_ = true;
    FileOperate::DeleteFolder(FileOperate::Info(Config::ZipCacheFolder(), ""));
    RemoveFromParent(true);
}
