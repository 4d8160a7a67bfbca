/*
 * Each fetch is one object shared by its caller and a worker thread, which runs either a libcurl
 * transfer or a local file read and then marks the object done. The worker alone writes the
 * response until the done flag is set, and readers look at it only afterwards. Progress and
 * cancellation cross threads through atomics, while a mutex and condition variable serve blocking
 * waits. A process-wide registry keeps weak references to started requests, so they can all be
 * cancelled before their threads are joined.
 */
#include "engine/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Workers.h"

namespace engine {

namespace {

// The threads of running requests. At exit every running transfer is asked
// to stop before the threads are joined, so quitting never waits for a slow
// server.
struct Running {
    // Guards the request list alone; the atomics in each request need no lock.
    std::mutex mutex;
    std::vector<std::weak_ptr<WebRequest>> requests;
    FileJobThreads threads;
    void Add(const std::shared_ptr<WebRequest>& request) {
        std::lock_guard lock(mutex);
        // Weak entries don't keep requests alive, so the dead ones are swept out on each addition
        // to stop the list growing forever.
        std::erase_if(requests, [](const auto& w) { return w.expired(); });
        requests.push_back(request);
    }
    void CancelAll() {
        std::lock_guard lock(mutex);
        for (auto& w : requests)
            if (auto r = w.lock()) r->Cancel();
    }
    ~Running() {
        // The order matters: joining first would wait for slow transfers to reach their own
        // limits.
        CancelAll();
        threads.JoinAll();
    }
};

Running& Live() {
    static Running running;
    return running;
}

FileJobThreads& Threads() {
    return Live().threads;
}

void GlobalInit() {
    static std::once_flag once;
    // Workers may reach this at the same moment, and curl's global setup must have finished before
    // any of them makes a handle.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool WebRequest::IsWebUrl(std::string_view url) {
    return StartsWith(url, "http://") || StartsWith(url, "https://");
}

bool WebRequest::IsFileUrl(std::string_view url) {
    // Only the scheme at the start makes a URL local: "ftp://host/file:///etc/x"
    // names a remote file, whatever its path holds.
    return StartsWith(url, "file://");
}

std::string WebRequest::FilePathOf(std::string_view url) {
    if (!IsFileUrl(url)) return {};
    return std::string(url.substr(7));
}

WebRequest::WebRequest(std::string url, WebRequestOptions options)
    : url_(std::move(url)), options_(options) {
    response_.url = url_;
}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Start(std::string url, WebRequestOptions options) {
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), options));
    if (!IsWebUrl(request->url_) && !IsFileUrl(request->url_)) {
        request->response_.error = "unsupported URL: " + request->url_;
        // No thread is started for a refused URL, so the request is already done when the caller
        // receives it.
        request->Finish();
        return request;
    }
    Threads().Reap();
    // Registered before its thread starts, so CancelAll can reach it from its first moment.
    Live().Add(request);
    // The thread holds the request, so dropping every other handle is safe.
    Threads().Start([request] { request->Run(); });
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Finished(std::string url, WebResponse response) {
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), {}));
    // Replaces any URL the caller left in the response, keeping Url() and Response().url equal. It
    // reads url_ because the parameter has been moved from.
    response.url = request->url_;
    request->response_ = std::move(response);
    request->Finish();
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Fetch(std::string url,
                                              std::function<void(const WebResponse&)> onDone,
                                              WebRequestOptions options) {
    auto request = Start(std::move(url), options);
    App* app = App::Current();
    if (!app) {
        // The request still runs and can be polled through the returned handle, but onDone is
        // dropped.
        Log::Warn("a web request without a running app has nobody to tell its end");
        return request;
    }
    // The hook must remove itself, yet its id is known only after AddHook returns. Both sides
    // share this cell, which is filled in afterwards.
    auto hook = std::make_shared<HookId>(0);
    *hook = app->AddHook(
        Phase::EndOfFrame,
        [app, hook, request, onDone = std::move(onDone)] {
            // A request that failed at once is also reported from here, so onDone isn't called
            // from inside Fetch.
            if (!request->IsDone()) return;
            app->RemoveHook(*hook);
            if (onDone) onDone(request->Response());
        },
        10, "web-request");
    return request;
}

float WebRequest::Progress() const {
    if (IsDone()) return 1.f;
    const auto total = expected_.load();
    if (total == 0) return 0.f;
    // With 50 of 200 bytes the result is 0.25. The cap is needed because received_ counts decoded
    // bytes while a compressed response announces its encoded size, so the ratio can pass 1.
    return std::min(1.f, float(double(received_.load()) / double(total)));
}

void WebRequest::Wait() const {
    std::unique_lock lock(waitMutex_);
    waitDone_.wait(lock, [this] { return IsDone(); });
}

void WebRequest::JoinAll() {
    // Cancels nothing, so a slow transfer is waited out; call CancelAll first for a quick end.
    Threads().JoinAll();
}

void WebRequest::CancelAll() {
    Live().CancelAll();
}

void WebRequest::Finish() {
    {
        // Without the lock, the flag could change between a waiter's check and its sleep, and the
        // notification would be lost. The release store pairs with the acquire in IsDone(), making
        // the finished response visible to the reader.
        std::lock_guard lock(waitMutex_);
        done_.store(true, std::memory_order_release);
    }
    waitDone_.notify_all();
}

void WebRequest::Run() {
    if (IsWebUrl(url_))
        RunWeb();
    else
        RunFile();
    // Reached after success and reported errors alike, since both paths return normally; otherwise
    // Wait() would block forever.
    Finish();
}

void WebRequest::RunFile() {
    const std::string path = FilePathOf(url_);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        response_.error = "Cannot open file: " + path;
        return;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        response_.error = "Cannot read file: " + path;
        return;
    }
    if (size > options_.maxBodyBytes) {
        response_.error = "file too large: " + path;
        return;
    }
    expected_.store(size);
    std::ifstream in(path, std::ios::binary);
    response_.body.resize(size);
    // An empty file skips the read and succeeds with an empty body.
    if (size && !in.read(reinterpret_cast<char*>(response_.body.data()), std::streamsize(size))) {
        response_.body.clear();
        response_.error = "Cannot read file: " + path;
        return;
    }
    received_.store(size);
}

namespace {

// Lives on RunWeb's stack and points into the request, which is enough because curl makes its
// callbacks only during the blocking perform call. The start time is taken before connecting, so
// connection time lowers the measured average.
struct Transfer {
    WebRequest* request;
    std::vector<std::uint8_t>* body;
    std::uint64_t cap;
    std::atomic<std::uint64_t>* received;
    std::atomic<std::uint64_t>* expected;
    std::atomic<bool>* cancel;
    std::uint64_t minAverageBytesPerSecond;
    long rateGraceMs;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool tooLarge = false;
    bool tooSlow = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never exceeds the cap even when the server announced
    // no length.
    if (t->body->size() + n > t->cap) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body->insert(t->body->end(), reinterpret_cast<std::uint8_t*>(data),
                    reinterpret_cast<std::uint8_t*>(data) + n);
    t->received->store(t->body->size());
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // curl passes 0 while the size is unknown, which must not overwrite a known total.
    if (dltotal > 0) t->expected->store(std::uint64_t(dltotal));
    if (t->cancel->load()) return 1;
    // Called at least once a second, also while nothing arrives.
    const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - t->start)
                               .count();
    // Compares bytes * 1000 with rate * milliseconds to avoid division. With the defaults, at
    // 30000 ms the bound is 1024 * 30000 = 30720000, so a body under 30720 bytes ends the
    // transfer.
    if (t->minAverageBytesPerSecond > 0 && elapsedMs >= t->rateGraceMs &&
        t->body->size() * 1000 < t->minAverageBytesPerSecond * std::uint64_t(elapsedMs)) {
        t->tooSlow = true;
        return 1;
    }
    return 0;
}

}  // namespace

void WebRequest::RunWeb() {
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response_.error = "cannot start a web request";
        return;
    }
    Transfer t{this,
               &response_.body,
               options_.maxBodyBytes,
               &received_,
               &expected_,
               &cancel_,
               options_.minAverageBytesPerSecond,
               options_.rateGraceMs};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options_.maxRedirects);
    // Keeps curl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options_.stallTimeoutSeconds);
    if (options_.totalTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    // Refuses an announced oversize before the body is read; OnBody covers lengths that are
    // missing or wrong.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options_.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // curl leaves the progress callback off by default, and without it neither Cancel() nor the
    // average-rate rule would work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response_.status);
    curl_easy_cleanup(curl);

    if (code != CURLE_OK) {
        // The flags come before the general codes because a callback's stop looks alike to curl: a
        // slow transfer and a cancelled one both return CURLE_ABORTED_BY_CALLBACK.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            response_.error = "response too large";
        else if (t.tooSlow)
            response_.error = "too slow: less than " +
                              std::to_string(options_.minAverageBytesPerSecond) + " bytes a second";
        else if (code == CURLE_ABORTED_BY_CALLBACK)
            response_.error = "cancelled";
        else
            response_.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else if (response_.status >= 400) {
        response_.error = "HTTP/1.1 " + std::to_string(response_.status);
    }
    // A failed transfer's partial body must not pass for the whole one.
    if (!response_.error.empty()) response_.body.clear();
}

}  // namespace engine
