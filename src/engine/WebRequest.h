#pragma once
// Web requests over libcurl, and file URLs read from the local disk, on a
// thread of their own. The main thread starts a request and polls it (the
// download routines step once per frame), or hands a completion that runs on
// the main thread through the app's end-of-frame step; a worker never calls a
// callback itself.
//
// Only "http://", "https://" and file URLs are fetched: redirects stay on
// http and https, TLS peers are verified, and every request has a connect
// timeout, a stall timeout, a total timeout, a minimum average rate and a cap
// on the body size.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct WebRequestOptions {
    long connectTimeoutSeconds = 15;
    // A transfer slower than 1 byte a second for this long is given up.
    long stallTimeoutSeconds = 30;
    // The whole request, connection included, is given up after this long.
    long totalTimeoutMs = 300000;
    // Once rateGraceMs have passed, a transfer whose average since its start
    // is below this is given up: a server trickling a byte a second keeps the
    // stall rule at bay, but not this one. 0: no minimum.
    std::uint64_t minAverageBytesPerSecond = 1024;
    long rateGraceMs = 30000;
    // Bodies beyond this are refused, never truncated silently.
    std::uint64_t maxBodyBytes = 512ull * 1024 * 1024;
    long maxRedirects = 5;
};

// The finished answer: the body and an error text that is empty on success.
// An HTTP status of 400 or more is an error, so an error page never passes
// for the body that was asked for.
struct WebResponse {
    std::string url;
    std::vector<std::uint8_t> body;
    std::string error;
    long status = 0;  // the HTTP status; 0 for file URLs and failed transfers
    bool Ok() const { return error.empty(); }
    std::string Text() const { return std::string(body.begin(), body.end()); }
};

class WebRequest {
  public:
    // Starts fetching at once on a new thread. A URL of another scheme
    // finishes at once with an error.
    static std::shared_ptr<WebRequest> Start(std::string url, WebRequestOptions options = {});
    // Starts and, once done, runs onDone on the main thread at the end of a
    // frame of the current app (the request is kept alive until then).
    static std::shared_ptr<WebRequest> Fetch(std::string url,
                                             std::function<void(const WebResponse&)> onDone,
                                             WebRequestOptions options = {});
    // A request that is done already with the given answer (sources that are
    // read another way, such as the installed package's assets).
    static std::shared_ptr<WebRequest> Finished(std::string url, WebResponse response);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return url_; }
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    // 0 to 1 while the size is known; 0 until then; 1 once done.
    float Progress() const;
    // Valid once IsDone(); the same object every time.
    const WebResponse& Response() const { return response_; }
    // Asks the transfer to stop; it ends soon with the error "cancelled".
    void Cancel() { cancel_.store(true); }
    // Blocks until done (tests, shutdown).
    void Wait() const;

    // "file:///a/b" and "file://a/b" give "/a/b" and "a/b": the text after the
    // leading "file://", taken as it is (the program builds these URLs from
    // plain paths, never percent-encoded); "" for any other URL.
    static std::string FilePathOf(std::string_view url);
    static bool IsWebUrl(std::string_view url);
    // A URL that begins with "file://".
    static bool IsFileUrl(std::string_view url);
    // Waits for every request's thread (at exit, and between tests).
    static void JoinAll();
    // Asks every running request to stop (the app quits).
    static void CancelAll();

  private:
    WebRequest(std::string url, WebRequestOptions options);
    void Run();
    void RunFile();
    void RunWeb();
    void Finish();

    std::string url_;
    WebRequestOptions options_;
    WebResponse response_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> expected_{0};
    mutable std::mutex waitMutex_;
    mutable std::condition_variable waitDone_;
};

}  // namespace engine
