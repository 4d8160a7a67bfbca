#pragma once
// The file service: long file operations that screens start and must not wait
// for (copies out of the package assets, a copy of the installed package,
// folder copies and deletions), run strictly one at a time in the order given,
// each ending with its success or failure action on the main thread. It also
// owns the main-thread queue, into which worker threads and the file plug-in's
// answers hand their completions; the queue runs one action per frame, at the
// end of the frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "engine/android/PluginBus.h"

class DesktopFilePlugin;

class FileOperate : public engine::Component, public engine::android::PluginReceiver {
  public:
    static constexpr int copyAsset = 1;
    static constexpr int copyPackage = 2;
    static constexpr int copyFolder = 3;
    static constexpr int deleteFolder = 4;
    static constexpr const char* Name = "_FileOperate";
    static constexpr std::string_view kAssetMarker = "!/assets/";

    // One command. The service sets `type` when it queues the command and -1
    // when it starts it.
    struct Info {
        int type = 0;
        std::string FromPath;
        std::string ToPath;
        std::function<void()> success;
        std::function<void()> fail;
        Info() = default;
        Info(std::string fp, std::string tp) : FromPath(std::move(fp)), ToPath(std::move(tp)) {}
        Info(std::string fp, std::string tp, std::function<void()> su, std::function<void()> fa)
            : FromPath(std::move(fp)),
              ToPath(std::move(tp)),
              success(std::move(su)),
              fail(std::move(fa)) {}
    };

    // The service (main thread), made on first use and again when its object
    // was destroyed. Null without a scene.
    static FileOperate* Inst();

    // Any thread: appends the action to the main-thread queue and returns. The
    // action never runs inside this call, also on the main thread. The queue
    // outlives the service object, so an action queued before the service
    // exists runs once it does.
    static void ToMainThread(std::function<void()> func);

    // Commands (main thread). A path holding "!/assets/" is a package path:
    // the text after the marker is the asset path.
    static void CopyAsset(Info copyInfo);
    static void CopyPackage(Info copyInfo);
    static void CopyFolder(Info copyInfo);
    static void DeleteFolder(Info deltInfo);
    void CopyAssetToSD(Info copyInfo);
    void CopyPackageToSD(Info copyInfo);
    void CopyFolderToSD(Info copyInfo);
    void DeleteFoderOf(Info deltInfo);

    // Inside a command's fail action: why it failed, in words (the plug-in's
    // or the worker's message, naming the path).
    static const std::string& LastFailure();

    // The file plug-in's answer to the head command ("success" or a failure text).
    void Receive(const std::string& msg);
    // Starts the head command; a head already started is left alone.
    void Execute();

    // The bytes of a package asset at once (one leading "/" is dropped);
    // nothing for a missing or empty asset.
    static std::optional<std::vector<std::uint8_t>> ReadAssetsFileByte(const std::string& path);
    std::optional<std::vector<std::uint8_t>> ReadAssetByte(const std::string& path);

    // Makes the data layer read package assets through this service (a
    // published game's plain data files and its packed data).
    static void ServeDataAssets();

    // Synchronous, any thread, never following symlinks.
    static bool DeleteDirectory(const std::string& path, std::string* error = nullptr);
    static bool CopyDirectoryBy(const std::string& srcPath, const std::string& destPath,
                                std::string* error = nullptr);

    // The names of a folder's own files, only those whose lower-cased
    // extension (with its point) is listed; nothing when the folder is missing.
    static std::optional<std::vector<std::string>> GetFileNameList(
        const std::string& path, const std::vector<std::string>& extlist);
    static std::optional<std::vector<std::string>> GetFileNameList(const std::string& path);

    // The end-of-frame drain step: takes at most one entry off the main-thread
    // queue and runs it (an empty entry runs nothing). Answers whether an
    // entry was taken.
    static bool RunQueued();

    // Tests: queue lengths, waiting for the running worker, and a clean slate.
    static std::size_t QueuedActions();
    static std::size_t QueuedCommands();
    static void WaitForWorker();
    static void ResetForTests();

    DesktopFilePlugin* ajo = nullptr;

  protected:
    void Awake() override;
    void OnDestroy() override;
    bool ReceiveMessage(std::string_view method, const std::string& text) override;

  private:
    void Queue(Info info, int type);

    engine::App* app_ = nullptr;
    engine::HookId drainHook_ = 0;
};
