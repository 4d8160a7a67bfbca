#include "projects/publishing/ReleaseUIController.h"

#include <filesystem>
#include <fstream>
#include <system_error>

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
#include "projects/publishing/ReleaseNames.h"
#include "projects/publishing/ReleaseUtil.h"
#include "services/bridges/ApkOperate.h"
#include "services/bridges/FileOperate.h"
#include "services/bridges/desktop/DesktopFilePlugin.h"
#include "services/bridges/desktop/DesktopPackage.h"
#include "services/images/SaveImage.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDesktopEntry = "game.desktop";
constexpr const char* kStartScript = "start.sh";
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
    BaseController::OnEnter();
    InitEnviroment();
}

void ReleaseUIController::OnExit() {
    data = result_;
    BaseController::OnExit();
}

void ReleaseUIController::Show(int step) {
    const auto& texts = EventConst::ReleaseStep;
    if (view && view->m_title && step >= 0 && step < static_cast<int>(texts.size()))
        view->m_title->SetText(texts[static_cast<std::size_t>(step)]);
}

std::function<void()> ReleaseUIController::Step(void (ReleaseUIController::*step)()) {
    return [weak = std::weak_ptr<bool>(alive_), this, step] {
        if (weak.expired() || ended_) return;
        (this->*step)();
    };
}

void ReleaseUIController::Fail(int toast) {
    PopupManager::ShowMessage(EventConst::ReleaseStep[static_cast<std::size_t>(toast)]);
    DeleteCache();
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
        Fail(2);
        return;
    }
    if (model.type == 4) {
        CopyResources();
        return;
    }
    if (model.type != 2 && model.type != 3) {
        ConfigFail();
        return;
    }
    if (!ReleaseNames::IsValidPackName(model.packname)) {
        engine::Log::Info("publishing: not a package name: " + model.packname);
        ConfigFail();
        return;
    }
    FileOperate::CopyPackage(FileOperate::Info("", Config::ReleasePath(),
                                               Step(&ReleaseUIController::ReleaseEnvironment),
                                               [this, weak = std::weak_ptr<bool>(alive_)] {
                                                   if (!weak.expired() && !ended_) Fail(2);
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
    if (ec || !WriteText(assets + "config.txt",
                         ReleaseNames::RunConfig(model.type, model.type == 4 ? 0 : model.screen),
                         &error)) {
        ConfigFail();
        return;
    }
    if (model.type == 2) {
        ReleaseUtil util;
        auto weak = std::weak_ptr<bool>(alive_);
        util.CopyThread(assets, [this, weak](std::optional<std::string> failure) {
            if (weak.expired() || ended_) return;
            if (failure) {
                engine::Log::Info("publishing: " + *failure);
                ConfigFail();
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
                          Step(&ReleaseUIController::ConfigFail)));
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
        "here=\"$(cd \"$(dirname \"$0\")\" && pwd)\"\n"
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
                              "\nExec=sh start.sh\nIcon=" + model.packname +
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
        engine::Log::Info("publishing: " + *failure);
        ConfigFail();
        return;
    }
    Show(7);
    Show(8);
    // The key pair lives outside the product: only its paths are kept.
    const std::string signing = Config::GetPlatform().appDataFolder + "/signing/";
    pempath = SettingOr("signCert", signing + "cert.pem");
    pk8path = SettingOr("signKey", signing + "key.pem");
    std::error_code ec;
    if (!fs::is_regular_file(pempath, ec) || !fs::is_regular_file(pk8path, ec)) {
        engine::Log::Info("publishing: the signing key pair is missing");
        ConfigFail();
        return;
    }
    DeleteOlder();
}

void ReleaseUIController::DeleteOlder() {
    const std::string root = Config::ReleasePath();
    auto weak = std::weak_ptr<bool>(alive_);
    FileOperate::DeleteFolder(FileOperate::Info(
        root + "assets/NewProject/", "",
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
                    ApkOperate::SetApkName(Config::AppName(),
                                           ReleaseNames::SanitiseName(model.appname), manifest,
                                           Step(&ReleaseUIController::PackageResources),
                                           Step(&ReleaseUIController::ConfigFail));
                },
                Step(&ReleaseUIController::ConfigFail));
        },
        Step(&ReleaseUIController::ConfigFail)));
}

void ReleaseUIController::PackageResources() {
    Show(12);
    outapk = Config::ZipCacheFolder() + "cache.apk";
    auto weak = std::weak_ptr<bool>(alive_);
    ApkOperate::CompressApk(Config::ReleasePath(), outapk, Step(&ReleaseUIController::SignApk),
                            [this, weak] {
                                if (!weak.expired() && !ended_) Fail(13);
                            });
}

void ReleaseUIController::SignApk() {
    const std::string out = ReleaseNames::ProductPath(Config::RootPath(), model.appname, ".zip");
    Show(14);
    auto weak = std::weak_ptr<bool>(alive_);
    ApkOperate::SignApk(
        pempath, pk8path, outapk, out,
        [this, weak, out] {
            if (weak.expired() || ended_) return;
            DialogManager::ShowNormal(EventConst::ReleaseStep[16] + "\n" + out);
            DeleteCache();
        },
        [this, weak] {
            if (!weak.expired() && !ended_) Fail(15);
        });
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
            if (weak.expired() || ended_) return;
            PopupManager::ShowMessage(EventConst::BackupFail);
            DeleteCache();
        });
}

void ReleaseUIController::ConfigFail() {
    Fail(11);
}

void ReleaseUIController::DeleteCache() {
    if (ended_) return;
    ended_ = true;
    FileOperate::DeleteFolder(FileOperate::Info(Config::ZipCacheFolder(), ""));
    RemoveFromParent(true);
}
