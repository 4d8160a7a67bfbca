#pragma once
// The package bridge (object "_ApkOperate"): edits, compresses and signs
// packages through the package plug-in. It holds one pair of callbacks, the
// last operation's: callers start the next operation only from the previous
// one's callback. An answer never runs a callback inside the answer handler:
// the chosen callback goes onto the bridge's own queue, which runs one entry
// per frame at the end of the frame.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "engine/android/PluginBus.h"

class DesktopPackagePlugin;

class ApkOperate : public engine::Component, public engine::android::PluginReceiver {
  public:
    static constexpr const char* Name = "_ApkOperate";

    // The manifest meta-data entries of the statistics service, in the order
    // publishing removes them: statistics id, channel, exception-log switch,
    // send strategy, Wi-Fi-only switch, cell-, GPS- and Wi-Fi-location switches.
    static const std::vector<std::string>& StatisticsMetaData();

    // The 25 manifest commands that turn the editor's package into a game's.
    static std::vector<std::string> ManifestCommands(const std::string& name,
                                                     const std::string& version,
                                                     const std::string& code);

    // The bridge (main thread), made on first use and again when its object
    // was destroyed. Null without a scene.
    static ApkOperate* Inst();

    // Each keeps success and fail (replacing the earlier pair), makes one
    // plug-in call and returns at once.
    static void SetPackName(const std::string& name, const std::string& version,
                            const std::string& code, const std::string& path,
                            std::function<void()> success, std::function<void()> fail);
    static void SetApkName(const std::string& older, const std::string& name,
                           const std::string& path, std::function<void()> success,
                           std::function<void()> fail);
    static void SignApk(const std::string& pempath, const std::string& pkpath,
                        const std::string& path, const std::string& outpath,
                        std::function<void()> success, std::function<void()> fail);
    static void CompressApk(const std::string& path, const std::string& zippath,
                            std::function<void()> success, std::function<void()> fail);
    static void SetCallback(std::function<void()> success, std::function<void()> fail);

    void ModifyPackage(const std::string& name, const std::string& version, const std::string& code,
                       const std::string& path);
    void ModifyAppName(const std::string& older, const std::string& name, const std::string& path);
    void SignApk(const std::string& pempath, const std::string& pkpath, const std::string& path,
                 const std::string& outpath);
    void CompressApk(const std::string& path, const std::string& zippath);

    // The answer: exactly "success" queues successcallback, any other text
    // failcallback. The pair is kept.
    void Receive(const std::string& msg);
    // Inside a fail callback: the plug-in's answer, which says why.
    static const std::string& LastFailure();

    // The late per-frame step: runs at most one queued callback.
    bool RunQueued();
    std::size_t QueuedActions() const { return threadQueue.size(); }

    DesktopPackagePlugin* ajo = nullptr;
    std::function<void()> successcallback;
    std::function<void()> failcallback;

  protected:
    void Awake() override;
    void OnDestroy() override;
    bool ReceiveMessage(std::string_view method, const std::string& text) override;

  private:
    void Keep(std::function<void()> success, std::function<void()> fail);

    // Main thread only; the lock is for the shared drain step.
    std::mutex lock_;
    std::deque<std::function<void()>> threadQueue;
    engine::App* app_ = nullptr;
    engine::HookId drainHook_ = 0;
};
