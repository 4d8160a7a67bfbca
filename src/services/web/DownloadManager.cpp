/*
 * Loads http and https URLs through a file cache, and file URLs and packaged assets directly,
 * reporting by callbacks. The static entries find the service component with Inst() and pass on to
 * Load, which chooses between cached file, download, local load and failure. A load runs as a
 * routine that yields until its request is done, then calls back and stops; the FileInfoModel it
 * shares keeps the callbacks and cache path alive meanwhile. RequestUrl stands apart: it uses no
 * cache and hands its callback the response, failed or not.
 */
#include "services/web/DownloadManager.h"

#include <array>
#include <exception>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "data/Config.h"
#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "services/bridges/FileOperate.h"
#include "services/util/Encrypt.h"

namespace {

// Set in Awake; while it gives null, Inst() looks for the service object or makes one.
engine::Ref<DownloadManager> inst;

// A text shorter than the prefix compares unequal, so it needs no length test.
bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Runs a caller's callback; whatever it throws is logged and stops here.
template <class F>
bool Guarded(F&& f) {
    // The result matters to the loads: when a success callback throws, the finish callback is left
    // out.
    try {
        f();
        return true;
    } catch (...) {
        engine::Log::Warn("download callback failed: " + Describe(std::current_exception()));
        return false;
    }
}

// The installed package's own locations: the platform's asset base (a plain
// path on the desktop), or on a device the package's "jar:file://" URL with
// "!/assets/" inside. They are read through the file service.
bool IsPackageAsset(const std::string& path) {
    const std::string& base = Config::GetPlatform().assetBase;
    // The added slash keeps a sibling out: with base "/app/data", "/app/data2/x" does not match.
    // An empty base is skipped, as "/" alone would match any absolute path.
    if (!base.empty() && StartsWith(path, base + "/")) return true;
    return StartsWith(path, "jar:file://") &&
           path.find(FileOperate::kAssetMarker) != std::string::npos;
}

}  // namespace

// GetCachePath runs here for local paths too, so building a model may create the cache folder.
// Load sets use afterwards, before a request starts.
FileInfoModel::FileInfoModel(const std::string& path,
                             std::function<void(const DownloadResponse&)> success,
                             std::function<void(const std::string&)> finish,
                             std::function<void()> fail, std::function<void(float)> progress,
                             bool save)
    : CachePath(DownloadManager::GetCachePath(path)),
      progressAction(std::move(progress)),
      SuccessAction(std::move(success)),
      CallbackStringAction(std::move(finish)),
      FailAction(std::move(fail)),
      cache(save) {}

// Update has the largest value in all four fields and Answer the smallest. There is no default
// branch, so a use without a case keeps the values WebRequestOptions starts with.
engine::WebRequestOptions DownloadManager::DefaultRequestOptions(DownloadUse use) {
    constexpr std::uint64_t kKiB = 1024, kMiB = 1024 * 1024;
    engine::WebRequestOptions o;
    // Sized so that a slow but honest line finishes and a trickle does not
    // hold a request, its thread and its loader for ever.
    switch (use) {
        case DownloadUse::Image:
            o.totalTimeoutMs = 120000;
            o.minAverageBytesPerSecond = 2 * kKiB;
            o.rateGraceMs = 15000;
            o.maxBodyBytes = 64 * kMiB;
            break;
        case DownloadUse::Sound:
            o.totalTimeoutMs = 300000;
            o.minAverageBytesPerSecond = 4 * kKiB;
            o.rateGraceMs = 20000;
            o.maxBodyBytes = 128 * kMiB;
            break;
        case DownloadUse::Update:
            o.totalTimeoutMs = 3600000;
            o.minAverageBytesPerSecond = 8 * kKiB;
            o.rateGraceMs = 30000;
            o.maxBodyBytes = 512 * kMiB;
            break;
        case DownloadUse::ToolPackage:
            o.totalTimeoutMs = 600000;
            o.minAverageBytesPerSecond = 4 * kKiB;
            o.rateGraceMs = 20000;
            o.maxBodyBytes = 256 * kMiB;
            break;
        case DownloadUse::Answer:
            o.totalTimeoutMs = 30000;
            o.minAverageBytesPerSecond = 256;
            o.rateGraceMs = 10000;
            o.maxBodyBytes = 8 * kMiB;
            break;
    }
    return o;
}

namespace {

// The values serve as indexes into the slots, so they must run from 0 without gaps and a new
// DownloadUse must be added here; otherwise RequestOptions would reach past the array.
constexpr DownloadUse kUses[] = {DownloadUse::Image, DownloadUse::Sound, DownloadUse::Update,
                                 DownloadUse::ToolPackage, DownloadUse::Answer};

// Filled from the defaults on the first call, then shared by the whole process.
std::array<engine::WebRequestOptions, std::size(kUses)>& OptionsSlots() {
    static std::array<engine::WebRequestOptions, std::size(kUses)> slots = [] {
        std::array<engine::WebRequestOptions, std::size(kUses)> all;
        for (auto use : kUses)
            all[static_cast<std::size_t>(use)] = DownloadManager::DefaultRequestOptions(use);
        return all;
    }();
    return slots;
}

}  // namespace

// Gives a reference into the shared slots, so a change made through it holds for requests started
// later, until ResetRequestOptions.
engine::WebRequestOptions& DownloadManager::RequestOptions(DownloadUse use) {
    return OptionsSlots()[static_cast<std::size_t>(use)];
}

void DownloadManager::ResetRequestOptions() {
    for (auto use : kUses) RequestOptions(use) = DefaultRequestOptions(use);
}

// Gives null without a current scene, so callers test the result. An object that already has the
// name is reused before a new one is made.
DownloadManager* DownloadManager::Inst() {
    if (DownloadManager* service = inst.Get()) return service;
    if (!engine::Scene::Current()) {
        engine::Log::Warn("no scene for the download service");
        return nullptr;
    }
    engine::SceneObject* object = engine::SceneObject::Find(Name);
    if (!object) object = engine::SceneObject::Create(Name);
    engine::SceneObject::DontDestroyOnLoad(object);
    return object->AddComponent<DownloadManager>();
}

void DownloadManager::Awake() {
    inst = this;
}

// One URL gives one file name, 32 hexadecimal digits and ".data", so characters such as "/" or "?"
// in the URL do not reach the file system. A folder that cannot be created is logged and the path
// is returned all the same; the trouble then shows when the file is written.
std::string DownloadManager::GetCachePath(const std::string& url) {
    const std::string folder = Config::CacheFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) engine::Log::Warn("cannot create the cache folder " + folder + ": " + ec.message());
    return folder + Encrypt::MD5Encrypt(url) + ".data";
}

// The caller of LoadFile gets the response, that of DownloadFile a file path; Load takes both
// callbacks and the unused one is left empty. Without a service, fail runs before the call
// returns.
void DownloadManager::LoadFile(const std::string& path,
                               std::function<void(const DownloadResponse&)> success,
                               std::function<void()> fail, std::function<void(float)> progress,
                               bool save, DownloadUse use) {
    if (DownloadManager* service = Inst())
        service->Load(path, std::move(success), std::move(fail), {}, std::move(progress), save,
                      use);
    else if (fail)
        Guarded(fail);
}

void DownloadManager::DownloadFile(const std::string& path,
                                   std::function<void(const std::string&)> finish,
                                   std::function<void()> fail, std::function<void(float)> progress,
                                   bool save, DownloadUse use) {
    if (DownloadManager* service = Inst())
        service->Load(path, {}, std::move(fail), std::move(finish), std::move(progress), save, use);
    else if (fail)
        Guarded(fail);
}

void DownloadManager::RequestUrl(const std::string& url,
                                 std::function<void(const DownloadResponse&)> callback) {
    if (DownloadManager* service = Inst()) service->Request(url, std::move(callback));
}

void DownloadManager::Request(const std::string& url,
                              std::function<void(const DownloadResponse&)> callback) {
    StartRequest(url, std::move(callback));
}

void DownloadManager::Load(const std::string& path,
                           std::function<void(const DownloadResponse&)> success,
                           std::function<void()> fail,
                           std::function<void(const std::string&)> finish,
                           std::function<void(float)> progress, bool cache, DownloadUse use) {
    // Shared ownership, because the routines outlive this call.
    auto info = std::make_shared<FileInfoModel>(path, std::move(success), std::move(finish),
                                                std::move(fail), std::move(progress), cache);
    info->use = use;
    if (StartsWith(path, "http://") || StartsWith(path, "https://")) {
        std::error_code ec;
        // The cache flag governs reading as well as saving: without it an existing file is passed
        // over and fetched again. On a hit the finish callback runs before Load returns, while
        // success waits for the file to be read.
        if (info->cache && std::filesystem::is_regular_file(info->CachePath, ec)) {
            engine::Log::Info("下载完毕，加载本地");
            if (info->CallbackStringAction)
                Guarded([&] { info->CallbackStringAction(info->CachePath); });
            if (info->SuccessAction) StartLocalLoad("file:///" + info->CachePath, info, false);
            return;
        }
        engine::Log::Info("开始下载");
        StartDownload(path, info);
        return;
    }
    // Local means a URL that begins with the file scheme, or a location inside
    // the installed package: a remote URL whose path merely holds "file://"
    // must never read a file of this machine.
    if (engine::WebRequest::IsFileUrl(path) || IsPackageAsset(path)) {
        engine::Log::Info("加载本地");
        StartLocalLoad(path, info, true);
        return;
    }
    if (info->FailAction) Guarded(info->FailAction);
}

void DownloadManager::StartDownload(const std::string& url, std::shared_ptr<FileInfoModel> info) {
    auto request = engine::WebRequest::Start(url, RequestOptions(info->use));
    StartRoutine([request, info]() mutable -> engine::Yield {
        if (!request) return engine::Yield::Stop();
        if (!request->IsDone()) {
            if (info->progressAction) Guarded([&] { info->progressAction(request->Progress()); });
            return engine::Yield::Next();
        }
        // Sent before the outcome is looked at, so a failed download also reports 1.
        if (info->progressAction) Guarded([&] { info->progressAction(1.f); });
        const DownloadResponse& response = request->Response();
        if (!response.Ok()) {
            engine::Log::Warn(response.error);
            if (info->FailAction) Guarded(info->FailAction);
            request.reset();
            return engine::Yield::Stop();
        }
        // The body goes in under a temporary name and is renamed into place,
        // so the cache never holds a part of a body as if it were whole.
        bool saved = false;
        // Saving comes before the callbacks, so a finish callback finds the file in place. A
        // failed write does not stop the success callback, which has the response in memory; it
        // does turn finish into fail.
        if (info->cache) {
            const std::string_view bytes(reinterpret_cast<const char*>(response.body.data()),
                                         response.body.size());
            const engine::Status written = engine::AtomicFile::Write(info->CachePath, bytes);
            saved = written.ok();
            if (!saved) engine::Log::Warn("cannot write the download cache: " + written.message());
        }
        bool ok = true;
        if (info->SuccessAction) ok = Guarded([&] { info->SuccessAction(response); });
        // After a success callback that threw, neither finish nor fail is called. With cache off
        // nothing was saved, so a given finish callback ends in fail as well.
        if (ok && info->CallbackStringAction) {
            if (saved) {
                Guarded([&] { info->CallbackStringAction(info->CachePath); });
            } else {
                // Handing over a path that names no file would report a
                // failure as success.
                engine::Log::Warn("the download of " + request->Url() + " was not saved");
                if (info->FailAction) Guarded(info->FailAction);
            }
        }
        // response refers into the request, so the request is released after its last use.
        request.reset();
        return engine::Yield::Stop();
    });
}

// A URL into the installed package ("...!/assets/" + asset path) is read
// through the file service, which knows where the package's assets are.
static std::shared_ptr<engine::WebRequest> StartLocal(const std::string& url, DownloadUse use) {
    if (!IsPackageAsset(url))
        return engine::WebRequest::Start(url, DownloadManager::RequestOptions(use));
    const auto marker = url.find(FileOperate::kAssetMarker);
    const std::string asset = url.substr(marker + FileOperate::kAssetMarker.size());
    // The result is wrapped as a finished request, so StartLocalLoad can poll assets and files in
    // the same way; a missing asset travels as the response's error text.
    DownloadResponse response;
    if (auto bytes = FileOperate::ReadAssetsFileByte(asset))
        response.body = std::move(*bytes);
    else
        response.error = "Cannot open asset: " + asset;
    return engine::WebRequest::Finished(url, std::move(response));
}

// handOverPath is true for a local URL given to Load and false for a cache hit, whose path was
// handed over already.
void DownloadManager::StartLocalLoad(const std::string& url, std::shared_ptr<FileInfoModel> info,
                                     bool handOverPath) {
    auto request = StartLocal(url, info->use);
    // The routine's own copy of first lasts from run to run; the first run reports no progress, so
    // a load that is finished at once reports none.
    bool first = true;
    StartRoutine([request, info, handOverPath, first]() mutable -> engine::Yield {
        if (!request) return engine::Yield::Stop();
        // Progress is told only while the load runs: a local load has no
        // final report of 1. The worker may finish between the two reads, so a
        // progress that already reached 1 counts as finished too.
        const float progress = request->Progress();
        const bool done = request->IsDone();
        if (!first && !done && progress < 1.f && info->progressAction)
            Guarded([&] { info->progressAction(progress); });
        first = false;
        if (!done) return engine::Yield::Next();
        const DownloadResponse& response = request->Response();
        if (response.Ok()) {
            bool ok = true;
            if (info->SuccessAction) ok = Guarded([&] { info->SuccessAction(response); });
            // A file URL is a file already: its path is what a finish wants.
            if (ok && handOverPath && info->CallbackStringAction) {
                if (!IsPackageAsset(request->Url())) {
                    const std::string path = engine::WebRequest::FilePathOf(request->Url());
                    Guarded([&] { info->CallbackStringAction(path); });
                } else if (info->FailAction) {
                    // A packaged asset has no file path of its own to hand over.
                    Guarded(info->FailAction);
                }
            }
        } else {
            engine::Log::Warn(response.error);
            if (info->FailAction) Guarded(info->FailAction);
        }
        request.reset();
        return engine::Yield::Stop();
    });
}

// Runs under the Answer limits. The callback is told of failures through the same response, so it
// has to check Ok() itself.
void DownloadManager::StartRequest(const std::string& url,
                                   std::function<void(const DownloadResponse&)> callback) {
    auto request = engine::WebRequest::Start(url, RequestOptions(DownloadUse::Answer));
    StartRoutine([request, callback = std::move(callback)]() mutable -> engine::Yield {
        if (!request->IsDone()) return engine::Yield::Next();
        if (callback) Guarded([&] { callback(request->Response()); });
        request.reset();
        return engine::Yield::Stop();
    });
}
