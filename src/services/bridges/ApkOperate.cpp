/*
 * Turns package operations into plug-in calls and brings each answer back as a deferred callback.
 * A static call finds or makes the bridge, stores the success and fail pair with Keep, and only
 * then starts the plug-in, so the answer finds the right pair. The plug-in answers by object and
 * method name through ReceiveMessage; Receive picks one callback and queues it, and the
 * end-of-frame hook set in Awake drains the queue. If no bridge can be made, the static calls do
 * nothing and neither callback runs.
 */
#include "services/bridges/ApkOperate.h"

#include "engine/Log.h"
#include "services/bridges/QueuedAction.h"
#include "services/bridges/desktop/DesktopPackagePlugin.h"
#include "services/util/Utility.h"

namespace {

engine::Ref<ApkOperate> inst;

// Just after the main-thread queue, in the same end-of-frame step.
constexpr int kDrainOrder = 1;

}  // namespace

const std::vector<std::string>& ApkOperate::StatisticsMetaData() {
    static const std::vector<std::string> names = {
        "VELLOMAR_STATS_ID",
        "VELLOMAR_STATS_CHANNEL",
        "VELLOMAR_STATS_EXCEPTION_LOG",
        "VELLOMAR_STATS_SEND_STRATEGY",
        "VELLOMAR_STATS_WIFI_ONLY",
        "VELLOMAR_STATS_CELL_LOCATION",
        "VELLOMAR_STATS_GPS_LOCATION",
        "VELLOMAR_STATS_WIFI_LOCATION",
    };
    return names;
}

// The list is built as 8 meta-data, 9 permission, 2 further tag, 2 attribute removal and 4
// attribute change commands, 25 in all. The three arguments are appended as they are, without
// quoting or checking: code "12" gives a command that ends in "versionCode 12".
std::vector<std::string> ApkOperate::ManifestCommands(const std::string& name,
                                                      const std::string& version,
                                                      const std::string& code) {
    std::vector<std::string> commands;
    for (const auto& meta : StatisticsMetaData()) commands.push_back("-tag -r meta-data " + meta);
    for (const char* permission :
         {"ACCESS_WIFI_STATE", "ACCESS_NETWORK_STATE", "ACCESS_FINE_LOCATION",
          "ACCESS_COARSE_LOCATION", "WRITE_EXTERNAL_STORAGE", "READ_EXTERNAL_STORAGE",
          "READ_PHONE_STATE", "INTERNET", "READ_LOGS"})
        commands.push_back(std::string("-tag -r uses-permission android.permission.") + permission);
    commands.push_back("-tag -r provider android.support.v4.content.FileProvider");
    commands.push_back("-tag -r uses-permission android.permission.REQUEST_INSTALL_PACKAGES");
    commands.push_back("-attr -r manifest manifest compileSdkVersionCodename");
    commands.push_back("-attr -r manifest manifest compileSdkVersion");
    commands.push_back("-attr -m manifest manifest versionCode " + code);
    commands.push_back("-attr -m manifest manifest versionName " + version);
    commands.push_back("-attr -m manifest manifest installLocation 2");
    commands.push_back("-attr -m manifest manifest package " + name);
    return commands;
}

ApkOperate* ApkOperate::Inst() {
    if (ApkOperate* bridge = inst.Get()) return bridge;
    ApkOperate* bridge = Utility::GetSingleton<ApkOperate>(Name);
    if (!bridge) engine::Log::Warn("no scene for the package bridge");
    inst = bridge;
    return bridge;
}

void ApkOperate::Awake() {
    app_ = engine::App::Current();
    // The hook captures `this`, so it must not outlive the component; OnDestroy takes it out again
    // by the id kept here. Without a current app there is no hook, and queued callbacks wait until
    // something calls RunQueued.
    if (app_)
        drainHook_ = app_->AddHook(
            engine::Phase::EndOfFrame, [this] { RunQueued(); }, kDrainOrder, "package-queue");
    engine::android::PluginBus::Attach();
    ajo = DesktopPackagePlugin::getInst();
    ajo->setEngineCallback(Name, "Receive");
}

void ApkOperate::OnDestroy() {
    // The stored app pointer is used only while it is still the current app. During shutdown or
    // after a change of app it could point to a destroyed object, and the comparison avoids
    // touching it.
    if (app_ && drainHook_ && engine::App::Current() == app_) app_->RemoveHook(drainHook_);
    drainHook_ = 0;
}

bool ApkOperate::ReceiveMessage(std::string_view method, const std::string& text) {
    if (method != "Receive") return false;
    Receive(text);
    return true;
}

void ApkOperate::Keep(std::function<void()> success, std::function<void()> fail) {
    successcallback = std::move(success);
    failcallback = std::move(fail);
}

void ApkOperate::SetCallback(std::function<void()> success, std::function<void()> fail) {
    if (auto* bridge = Inst()) bridge->Keep(std::move(success), std::move(fail));
}

void ApkOperate::SetPackName(const std::string& name, const std::string& version,
                             const std::string& code, const std::string& path,
                             std::function<void()> success, std::function<void()> fail) {
    if (auto* bridge = Inst()) {
        bridge->Keep(std::move(success), std::move(fail));
        bridge->ModifyPackage(name, version, code, path);
    }
}

void ApkOperate::SetApkName(const std::string& older, const std::string& name,
                            const std::string& path, std::function<void()> success,
                            std::function<void()> fail) {
    if (auto* bridge = Inst()) {
        bridge->Keep(std::move(success), std::move(fail));
        bridge->ModifyAppName(older, name, path);
    }
}

void ApkOperate::SignApk(const std::string& pempath, const std::string& pkpath,
                         const std::string& path, const std::string& outpath,
                         std::function<void()> success, std::function<void()> fail) {
    if (auto* bridge = Inst()) {
        bridge->Keep(std::move(success), std::move(fail));
        bridge->SignApk(pempath, pkpath, path, outpath);
    }
}

void ApkOperate::CompressApk(const std::string& path, const std::string& zippath,
                             std::function<void()> success, std::function<void()> fail) {
    if (auto* bridge = Inst()) {
        bridge->Keep(std::move(success), std::move(fail));
        bridge->CompressApk(path, zippath);
    }
}

void ApkOperate::ModifyPackage(const std::string& name, const std::string& version,
                               const std::string& code, const std::string& path) {
    // The same path is passed as both path arguments, unlike SignApk and CompressApk, whose
    // callers name a second path of their own.
    ajo->ModifyPackage(ManifestCommands(name, version, code), path, path);
}

void ApkOperate::ModifyAppName(const std::string& older, const std::string& name,
                               const std::string& path) {
    ajo->ModifyAppName(older, name, path, path);
}

void ApkOperate::SignApk(const std::string& pempath, const std::string& pkpath,
                         const std::string& path, const std::string& outpath) {
    ajo->SignApk(pempath, pkpath, path, outpath);
}

void ApkOperate::CompressApk(const std::string& path, const std::string& zippath) {
    ajo->CompressApk(path, zippath);
}

namespace {

std::string& LastFailureText() {
    static std::string text;
    return text;
}

}  // namespace

void ApkOperate::Receive(const std::string& msg) {
    const bool ok = msg == "success";
    // Only a reference is taken here, but the queue gets a copy. A later Keep can therefore
    // replace the pair without changing a callback that is already waiting.
    auto& chosen = ok ? successcallback : failcallback;
    if (!chosen) return;
    std::lock_guard guard(lock_);
    if (ok) {
        threadQueue.push_back(chosen);
        return;
    }
    // The answer text is captured with the action and published just before the action runs, not
    // when the answer arrives. With two failures queued, each callback thus reads its own reason
    // from LastFailure. The text stays until the next failure callback overwrites it, so it means
    // nothing inside a success callback.
    threadQueue.push_back([action = chosen, msg] {
        LastFailureText() = msg;
        action();
    });
}

const std::string& ApkOperate::LastFailure() {
    return LastFailureText();
}

bool ApkOperate::RunQueued() {
    return RunOneQueued(lock_, threadQueue);
}
