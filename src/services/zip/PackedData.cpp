#include "services/zip/PackedData.h"

#include <memory>
#include <mutex>

#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "data/StoreFile.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Workers.h"
#include "services/bridges/FileOperate.h"
#include "services/zip/ZipArchive.h"
#include "services/zip/ZipManager.h"

namespace {

engine::FileJobThreads& Threads() {
    // What the workers touch is made first, so it outlives their joining at exit.
    static const bool sharedStateMade = [] {
        FileOperate::QueuedActions();
        return DataManager::HasContent();
    }();
    (void)sharedStateMade;
    static engine::FileJobThreads threads;
    return threads;
}

std::mutex sinkMutex;
std::function<void(const std::string&)> messageSink;

}  // namespace

void PackedData::LoadData(const std::string& path, std::function<void()> finish, FailAction fail) {
    engine::Log::Info("---------------------->ready data");
    if (!fail) fail = [](const std::string& message) { FailAndQuit(message); };
    // The queue's service must exist before a worker hands anything to it.
    FileOperate::Inst();
    auto bytes = DataManager::ReadAllBytes(path);
    if (!bytes) {
        engine::Log::Warn("packed data missing: " + path);
        FileOperate::ToMainThread([fail] { fail(StoreFile::kDamagedToast); });
        return;
    }
    // Read here, on the main thread: the worker touches no shared settings.
    const std::string folder = Config::DataLibFolder();
    const std::string password = Config::hard();
    Threads().Reap();
    Threads().Start([bytes = std::move(*bytes), folder, password, finish = std::move(finish),
                     fail = std::move(fail)]() mutable {
        auto content = Load(std::move(bytes), folder, password);
        if (!content) {
            engine::Log::Warn("packed data damaged: " + content.error());
            FileOperate::ToMainThread([fail] { fail(StoreFile::kDamagedToast); });
            return;
        }
        DataManager::SetContent(std::move(*content));
        FileOperate::ToMainThread(std::move(finish));
    });
}

Result<std::map<std::string, std::string>> PackedData::Load(std::string bytes,
                                                            const std::string& dataFolder,
                                                            const std::string& password) {
    if (bytes.size() > 10) {
        bytes[2] = 0x03;
        bytes[3] = 0x04;
    }
    std::string error;
    auto archive = ZipArchive::OpenBytes(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &error, password);
    if (!archive) return Failure{error};
    const ZipLimits limits = ZipLimits::Current();
    const std::uint64_t count = archive->Count();
    if (count > limits.maxEntries) return Failure{"too many entries"};
    std::map<std::string, std::string> content;
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string name = archive->Name(i);
        if (name.empty() || name.back() == '/') continue;
        // A game's data files are small: a few hundred MiB in all is damage or
        // a bomb, never a game, and it is refused before it is held.
        const std::uint64_t size = archive->Size(i);
        const std::uint64_t room = limits.maxPackedTotal - total;
        if (size > limits.maxMemoryEntry || size > room) return Failure{"entry too large: " + name};
        auto data = archive->ReadAll(i, 65536, size, &error);
        if (!data) return Failure{error};
        // A later entry of a name replaces the earlier one, but both were read.
        total += data->size();
        content[dataFolder + name] =
            DataManager::DecodeText(std::string(data->begin(), data->end()));
    }
    return content;
}

std::optional<ZipFailure> PackedData::Pack(const std::vector<std::string>& files,
                                           const std::string& target) {
    const auto head = Config::head();
    return ZipManager::Compress(files, target, 5, Config::hard(), {head.data(), head.size()});
}

void PackedData::SetMessageSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(sinkMutex);
    messageSink = std::move(sink);
}

void PackedData::FailAndQuit(const std::string& message) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = messageSink;
    }
    if (sink)
        sink(message);
    else
        DataHooks::Toast(message);
    engine::App* app = engine::App::Current();
    if (!app) return;
    // Quit once the message has been up for a moment.
    auto until = std::make_shared<double>(-1);
    auto hook = std::make_shared<engine::HookId>(0);
    *hook = app->AddHook(
        engine::Phase::EndOfFrame,
        [app, until, hook] {
            const double now = app->GetClock().Time();
            if (*until < 0) *until = now + kQuitDelay;
            if (now < *until) return;
            app->RemoveHook(*hook);
            app->Quit();
        },
        0, "packed-data-quit");
}

void PackedData::WaitForWorkers() {
    Threads().JoinAll();
}
