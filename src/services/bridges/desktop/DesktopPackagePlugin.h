#pragma once
// The package plug-in (Android class "com.tarvik.apkoperate.ApkOperate") and
// its desktop stand-in, which edits, compresses and signs the desktop package
// (see DesktopPackage.h). Operations run one after another on the plug-in's
// own thread and each answers once, in the order of the calls, through the
// plug-in message bus: "success", or another text on failure.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Status.h"
#include "engine/Workers.h"

class DesktopPackagePlugin {
  public:
    static constexpr const char* kClassName = "com.tarvik.apkoperate.ApkOperate";

    // The plug-in instance; the desktop one unless a test installed another.
    static DesktopPackagePlugin* getInst();
    static void SetInst(std::shared_ptr<DesktopPackagePlugin> plugin);

    DesktopPackagePlugin();
    virtual ~DesktopPackagePlugin();
    DesktopPackagePlugin(const DesktopPackagePlugin&) = delete;
    DesktopPackagePlugin& operator=(const DesktopPackagePlugin&) = delete;

    virtual void setEngineCallback(const std::string& objectName, const std::string& methodName);
    // Applies the manifest commands in order to the manifest at input, writing output.
    virtual void ModifyPackage(const std::vector<std::string>& commands, const std::string& input,
                               const std::string& output);
    // Replaces the app name in the manifest at input (and its desktop entry).
    virtual void ModifyAppName(const std::string& older, const std::string& name,
                               const std::string& input, const std::string& output);
    // Signs the package with the public key or certificate and the private key files.
    virtual void SignApk(const std::string& pemPath, const std::string& keyPath,
                         const std::string& path, const std::string& outPath);
    // Compresses the folder into the archive.
    virtual void CompressApk(const std::string& path, const std::string& zipPath);

    // Blocks until every operation asked for so far has answered (tests).
    void WaitIdle();

  protected:
    void Answer(const std::string& text);

  private:
    void Post(std::function<engine::Status()> work);

    std::mutex mutex_;
    std::string objectName_;
    std::string methodName_;
    engine::WorkerPool worker_{1};  // one thread: answers keep the order of the calls
};
