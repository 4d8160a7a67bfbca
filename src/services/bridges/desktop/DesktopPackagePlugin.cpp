/*
 * Queues package operations on one worker thread and reports each outcome as a text message. The
 * public calls wrap a DesktopPackage function for Post, whose job turns the Status or a thrown
 * exception into text on the worker and passes it to Answer. The callback names are set by callers
 * and read by that job, so mutex_ guards both.
 */
#include "services/bridges/desktop/DesktopPackagePlugin.h"

#include "engine/Log.h"
#include "engine/android/PluginBus.h"
#include "services/bridges/desktop/DesktopPackage.h"

namespace {

std::shared_ptr<DesktopPackagePlugin>& Installed() {
    static std::shared_ptr<DesktopPackagePlugin> plugin;
    return plugin;
}

}  // namespace

DesktopPackagePlugin* DesktopPackagePlugin::getInst() {
    // The bus is made first, so it outlives the plug-in's thread at exit.
    engine::android::PluginBus::Pending();
    auto& plugin = Installed();
    if (!plugin) plugin = std::make_shared<DesktopPackagePlugin>();
    return plugin.get();
}

void DesktopPackagePlugin::SetInst(std::shared_ptr<DesktopPackagePlugin> plugin) {
    // Passing null leaves the slot empty, so the next getInst makes a desktop plug-in again.
    Installed() = std::move(plugin);
}

DesktopPackagePlugin::DesktopPackagePlugin() = default;

DesktopPackagePlugin::~DesktopPackagePlugin() {
    // Jobs hold a bare this and use mutex_ and the callback names, so the worker is stopped while
    // those members still exist.
    worker_.Shutdown();
}

void DesktopPackagePlugin::setEngineCallback(const std::string& objectName,
                                             const std::string& methodName) {
    std::lock_guard lock(mutex_);
    objectName_ = objectName;
    methodName_ = methodName;
}

void DesktopPackagePlugin::Answer(const std::string& text) {
    std::string object, method;
    {
        // The names are copied under the lock and the message is sent after it is released, so the
        // bus doesn't run with mutex_ held.
        std::lock_guard lock(mutex_);
        object = objectName_;
        method = methodName_;
    }
    if (!object.empty()) engine::android::PluginBus::Send(object, method, text);
}

void DesktopPackagePlugin::Post(std::function<engine::Status()> work) {
    auto job = [this, work = std::move(work)] {
        std::string answer;
        try {
            engine::Status status = work();
            answer = status ? "success" : status.message();
        } catch (const std::exception& e) {
            answer = e.what();
        }
        // A failure without a message must still answer with some text other than "success".
        if (answer.empty()) answer = "fail";
        if (answer != "success") engine::Log::Warn("package plug-in: " + answer);
        Answer(answer);
    };
    // A pool that no longer takes work still owes the caller its one answer.
    if (!worker_.Submit(job)) Answer("the package plug-in has stopped");
}

void DesktopPackagePlugin::ModifyPackage(const std::vector<std::string>& commands,
                                         const std::string& input, const std::string& output) {
    // The capture copies the arguments, since the caller's references may be gone when the worker
    // runs.
    Post([=] { return DesktopPackage::ModifyManifest(commands, input, output); });
}

void DesktopPackagePlugin::ModifyAppName(const std::string& older, const std::string& name,
                                         const std::string& input, const std::string& output) {
    Post([=] { return DesktopPackage::ModifyAppName(older, name, input, output); });
}

void DesktopPackagePlugin::SignApk(const std::string& pemPath, const std::string& keyPath,
                                   const std::string& path, const std::string& outPath) {
    Post([=] { return DesktopPackage::Sign(pemPath, keyPath, path, outPath); });
}

void DesktopPackagePlugin::CompressApk(const std::string& path, const std::string& zipPath) {
    Post([=] { return DesktopPackage::CompressFolder(path, zipPath); });
}

void DesktopPackagePlugin::WaitIdle() {
    worker_.WaitIdle();
}
