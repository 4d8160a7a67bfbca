/*
 * Runs file copies and deletions one at a time, in the order they were queued, and delivers their
 * results on the main thread. Queue appends a command and starts it if the list was empty; Execute
 * hands the head either to the plug-in or to a worker thread. Plug-in answers come back through
 * Receive, worker results directly, and both end in Complete, which removes the head and queues
 * its callback and then the next Execute. The end-of-frame hook drains that queue through
 * RunQueued. One mutex guards both lists and must not be held when Complete is called.
 */
#include "services/bridges/FileOperate.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>

#include "data/DataHooks.h"
#include "engine/Log.h"
#include "engine/Workers.h"
#include "services/bridges/FileTree.h"
#include "services/bridges/QueuedAction.h"
#include "services/bridges/desktop/DesktopFilePlugin.h"
#include "services/util/Utility.h"

namespace fs = std::filesystem;

namespace {

struct Command {
    FileOperate::Info info;
    int kind = 0;  // the type it was queued as; info.type turns -1 once started
};

// The two queues and their one lock. They live apart from the service object
// so that a worker can always hand over its completion.
struct Queues {
    std::mutex lock;
    std::deque<std::function<void()>> threadQueue;
    std::deque<std::shared_ptr<Command>> commandList;
};

Queues& Shared() {
    static Queues queues;
    return queues;
}

// One thread per folder copy or deletion; only the head command runs, so
// there is at most one at a time.
engine::FileJobThreads& Workers() {
    Shared();  // made first, so it outlives the threads' joining at exit
    static engine::FileJobThreads threads;
    return threads;
}

engine::Ref<FileOperate> inst;

// The service is looked up when the entry runs, not when it is queued. The entry therefore holds
// no pointer to a service that may be destroyed in between.
void QueueExecute(std::deque<std::function<void()>>& queue) {
    queue.push_back([] {
        if (auto* service = FileOperate::Inst()) service->Execute();
    });
}

// Why the command whose fail action runs now failed; main thread only.
std::string& LastFailureText() {
    static std::string text;
    return text;
}

// Ends the head command: it leaves the list, its action and the start of the
// next command go onto the main-thread queue. A failure's reason travels with
// its action, so the action can tell the user why.
void Complete(std::optional<std::string> failure) {
    auto& q = Shared();
    std::lock_guard lock(q.lock);
    // The list can be empty when it was cleared while work was under way; there is then no command
    // to end and no callback to queue.
    if (q.commandList.empty()) return;
    auto head = q.commandList.front();
    q.commandList.pop_front();
    if (!failure) {
        if (head->info.success) q.threadQueue.push_back(head->info.success);
    } else if (head->info.fail) {
        q.threadQueue.push_back([action = head->info.fail, why = std::move(*failure)] {
            LastFailureText() = why;
            action();
        });
    }
    // Queued after the callback, so the callback runs first. If that callback queues a new command
    // into an empty list, Queue starts it at once, and this later Execute finds type -1 and does
    // nothing. If another command was already waiting, the new one lines up behind it and this
    // Execute starts the waiting one.
    QueueExecute(q.threadQueue);
}

std::optional<std::string> CopyWork(const std::string& from, const std::string& to) {
    std::string error;
    struct stat st {};
    bool ok;
    // lstat looks at the path itself, so only a true regular file takes the single-file copy. A
    // link or a missing source goes to the folder copy.
    if (lstat(from.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ok = FileTree::CopyFile(from, to, &error);
    else
        ok = FileOperate::CopyDirectoryBy(from, to, &error);
    if (ok) return std::nullopt;
    engine::Log::Warn(error);
    // The returned optional marks failure by having a value, even an empty one. The fallback text
    // makes sure the fail callback has a reason to show.
    return error.empty() ? "cannot copy " + from : error;
}

std::optional<std::string> DeleteWork(const std::string& path) {
    engine::Log::Info("start delete dir" + path);
    std::string error;
    bool ok = FileOperate::DeleteDirectory(path, &error);
    engine::Log::Info("end delete dir");
    if (ok) return std::nullopt;
    engine::Log::Warn(error);
    return error.empty() ? "cannot delete " + path : error;
}

}  // namespace

FileOperate* FileOperate::Inst() {
    if (FileOperate* service = inst.Get()) return service;
    FileOperate* service = Utility::GetSingleton<FileOperate>(Name);
    if (!service) engine::Log::Warn("no scene for the file service");
    inst = service;
    return service;
}

void FileOperate::Awake() {
    app_ = engine::App::Current();
    if (app_)
        drainHook_ = app_->AddHook(
            engine::Phase::EndOfFrame, [] { RunQueued(); }, 0, "main-thread-queue");
    engine::android::PluginBus::Attach();
    ajo = DesktopFilePlugin::getInst();
    ajo->setEngineCallback(Name, "Receive");
}

void FileOperate::OnDestroy() {
    // The app is touched only while it is still the current one, because the stored pointer may
    // outlive it.
    if (app_ && drainHook_ && engine::App::Current() == app_) app_->RemoveHook(drainHook_);
    drainHook_ = 0;
}

bool FileOperate::ReceiveMessage(std::string_view method, const std::string& text) {
    if (method != "Receive") return false;
    Receive(text);
    return true;
}

// Needs only the shared lock and no service object, so a worker thread may call it. The function
// runs later, in its turn, from RunQueued.
void FileOperate::ToMainThread(std::function<void()> func) {
    auto& q = Shared();
    std::lock_guard lock(q.lock);
    q.threadQueue.push_back(std::move(func));
}

bool FileOperate::RunQueued() {
    auto& q = Shared();
    return RunOneQueued(q.lock, q.threadQueue);
}

void FileOperate::CopyAsset(Info copyInfo) {
    engine::Log::Info(copyInfo.FromPath);
    if (auto* s = Inst()) s->CopyAssetToSD(std::move(copyInfo));
}

void FileOperate::CopyPackage(Info copyInfo) {
    if (auto* s = Inst()) s->CopyPackageToSD(std::move(copyInfo));
}

void FileOperate::CopyFolder(Info copyInfo) {
    if (auto* s = Inst()) s->CopyFolderToSD(std::move(copyInfo));
}

void FileOperate::DeleteFolder(Info deltInfo) {
    if (auto* s = Inst()) s->DeleteFoderOf(std::move(deltInfo));
}

void FileOperate::CopyAssetToSD(Info copyInfo) {
    std::size_t marker = copyInfo.FromPath.find(kAssetMarker);
    if (marker == std::string::npos) {
        Queue(std::move(copyInfo), copyFolder);
        return;
    }
    // Everything up to and including the marker is cut: a marker 5 characters long found at index
    // 10 leaves the path from index 15 on. A path without the marker was queued above as an
    // ordinary copy.
    copyInfo.FromPath = copyInfo.FromPath.substr(marker + kAssetMarker.size());
    Queue(std::move(copyInfo), copyAsset);
}

void FileOperate::CopyPackageToSD(Info copyInfo) {
    // An empty source path selects the plug-in's package copy, which gets only the target. The
    // type is worked out before the call because the order in which arguments are evaluated is not
    // fixed, and the move could otherwise empty FromPath before it is tested.
    const int type = copyInfo.FromPath.empty() ? copyPackage : copyFolder;
    Queue(std::move(copyInfo), type);
}

void FileOperate::CopyFolderToSD(Info copyInfo) {
    Queue(std::move(copyInfo), copyFolder);
}

void FileOperate::DeleteFoderOf(Info deltInfo) {
    engine::Log::Info("ddddd");
    Queue(std::move(deltInfo), deleteFolder);
}

void FileOperate::Queue(Info info, int type) {
    info.type = type;
    auto command = std::make_shared<Command>();
    command->info = std::move(info);
    command->kind = type;
    std::size_t count;
    {
        auto& q = Shared();
        std::lock_guard lock(q.lock);
        q.commandList.push_back(std::move(command));
        count = q.commandList.size();
    }
    // A running command stays at the head until Complete removes it, so a count of 1 means nothing
    // else was running or waiting. With a higher count the Execute queued by Complete starts this
    // command in its turn. The call is made after the lock is released, because Execute takes the
    // same mutex.
    if (count == 1) Execute();
}

void FileOperate::Execute() {
    std::shared_ptr<Command> head;
    int type;
    {
        auto& q = Shared();
        std::lock_guard lock(q.lock);
        if (q.commandList.empty()) return;
        head = q.commandList.front();
        type = head->info.type;
        // Marks the command as started while the lock is held, so a second Execute on the same
        // head falls to the default case instead of doing the work twice. The original type stays
        // in `kind`, which Receive needs.
        head->info.type = -1;
    }
    engine::Log::Info("Execute");
    switch (type) {
        case copyAsset:
            engine::Log::Info("copy assets to sd");
            ajo->copyAssetsToSD(head->info.FromPath, head->info.ToPath);
            break;
        case copyPackage:
            ajo->copyPackageToSD(head->info.ToPath);
            break;
        case copyFolder:
            Workers().Reap();
            // The paths are copied into the job, so the worker does not depend on the command
            // object. Complete runs on the worker thread, which is why it only queues callbacks
            // and never calls them.
            Workers().Start([from = head->info.FromPath, to = head->info.ToPath] {
                Complete(CopyWork(from, to));
            });
            break;
        case deleteFolder:
            Workers().Reap();
            Workers().Start([path = head->info.FromPath] { Complete(DeleteWork(path)); });
            break;
        default:
            break;  // already started
    }
}

void FileOperate::Receive(const std::string& msg) {
    {
        auto& q = Shared();
        std::lock_guard lock(q.lock);
        if (q.commandList.empty()) return;
        // Only a started plug-in command waits for an answer; a stray answer
        // must not end a copy that a worker is still doing.
        const auto& head = *q.commandList.front();
        // The head must be both started and of a plug-in kind. For example, a folder copy in
        // progress has type -1 but kind copyFolder, so the answer is logged and dropped.
        if (head.info.type != -1 || (head.kind != copyAsset && head.kind != copyPackage)) {
            engine::Log::Warn("file plug-in answer without a command: " + msg);
            return;
        }
    }
    // The block above has released the lock, which Complete takes again; std::mutex is not
    // recursive. Any text other than exactly "success" counts as a failure and becomes its reason.
    if (msg == "success")
        Complete(std::nullopt);
    else
        Complete(msg);
}

const std::string& FileOperate::LastFailure() {
    return LastFailureText();
}

std::optional<std::vector<std::uint8_t>> FileOperate::ReadAssetsFileByte(const std::string& path) {
    auto* s = Inst();
    if (!s) return std::nullopt;
    return s->ReadAssetByte(path);
}

std::optional<std::vector<std::uint8_t>> FileOperate::ReadAssetByte(const std::string& path) {
    // Drops one leading slash at most: "/a/b.txt" becomes "a/b.txt" and "//a" becomes "/a". The
    // empty test comes first because front() on an empty string is undefined.
    std::string asset = !path.empty() && path.front() == '/' ? path.substr(1) : path;
    auto bytes = ajo->readFilebytes(asset);
    // An asset of zero bytes is reported like a missing one, so callers never receive an empty
    // array.
    if (!bytes || bytes->empty()) return std::nullopt;
    return bytes;
}

void FileOperate::ServeDataAssets() {
    DataHooks::SetAssetReader([](const std::string& assetPath) -> std::optional<std::string> {
        auto bytes = ReadAssetsFileByte(assetPath);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    });
}

bool FileOperate::DeleteDirectory(const std::string& path, std::string* error) {
    return FileTree::Delete(path, error);
}

bool FileOperate::CopyDirectoryBy(const std::string& srcPath, const std::string& destPath,
                                  std::string* error) {
    return FileTree::CopyFolderContents(srcPath, destPath, error);
}

std::optional<std::vector<std::string>> FileOperate::GetFileNameList(
    const std::string& path, const std::vector<std::string>& extlist) {
    std::error_code ec;
    // A missing folder gives no value, while a folder without matches gives an empty list; callers
    // can tell the two apart.
    if (!fs::is_directory(path, ec)) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path, ec)) {
        if (!e.is_regular_file(ec)) continue;
        std::string ext = e.path().extension().string();
        // Only the file's extension is lowered, and it keeps its dot. Entries of extlist must
        // therefore be lower case with a dot: "A.PNG" matches ".png" but neither "png" nor ".PNG".
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (std::find(extlist.begin(), extlist.end(), ext) != extlist.end())
            names.push_back(e.path().filename().string());
    }
    return names;
}

std::optional<std::vector<std::string>> FileOperate::GetFileNameList(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path, ec))
        if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
    return names;
}

std::size_t FileOperate::QueuedActions() {
    auto& q = Shared();
    std::lock_guard lock(q.lock);
    return q.threadQueue.size();
}

std::size_t FileOperate::QueuedCommands() {
    auto& q = Shared();
    std::lock_guard lock(q.lock);
    return q.commandList.size();
}

// Must be called without the shared lock, since a worker needs it in Complete before it can end.
// Afterwards the results are queued, but their callbacks have not run yet.
void FileOperate::WaitForWorker() {
    Workers().JoinAll();
}

void FileOperate::ResetForTests() {
    // Workers are joined before the lists are cleared, so no late Complete can add entries to them
    // or end a command queued afterwards.
    WaitForWorker();
    auto& q = Shared();
    std::lock_guard lock(q.lock);
    q.threadQueue.clear();
    q.commandList.clear();
}
