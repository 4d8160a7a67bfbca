#include "engine/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/App.h"
#include "support/LoopbackHttp.h"

namespace {

using engine::WebRequest;
using engine::WebRequestOptions;
using testsupport::LoopbackHttp;

std::string Text(const engine::WebResponse& r) {
    return r.Text();
}

TEST(WebRequest, AnswersOfTheServer) {
    LoopbackHttp server;
    server.Set("/ok", {200, "hello"});
    server.Set("/empty", {200, ""});
    server.Set("/missing", {404, "error page"});
    server.Set("/broken", {500, "oops"});
    server.Set("/cut", {200, "partial", true});
    server.Set("/big", {200, std::string(2000, 'x')});
    struct Case {
        std::string path;
        bool ok;
        std::string body;
        std::string error;
    } cases[] = {
        {"/ok", true, "hello", ""},
        {"/empty", true, "", ""},
        // An error page is no body: the caller must not keep it as the file.
        {"/missing", false, "", "HTTP/1.1 404"},
        {"/broken", false, "", "HTTP/1.1 500"},
        // A transfer cut short keeps nothing of what arrived.
        {"/cut", false, "", ""},
        {"/big", false, "", "response too large"},
    };
    WebRequestOptions options;
    options.maxBodyBytes = 1000;
    for (const auto& c : cases) {
        auto request = WebRequest::Start(server.Url(c.path), options);
        request->Wait();
        ASSERT_TRUE(request->IsDone()) << c.path;
        const auto& r = request->Response();
        EXPECT_EQ(r.Ok(), c.ok) << c.path << ": " << r.error;
        EXPECT_EQ(Text(r), c.body) << c.path;
        if (!c.error.empty()) {
            EXPECT_EQ(r.error, c.error) << c.path;
        }
        EXPECT_EQ(request->Progress(), 1.f) << c.path;
    }
}

TEST(WebRequest, OtherSchemesAndUnreachableHostsFail) {
    for (const std::string url : {"ftp://127.0.0.1/x", "gopher://x", "/plain/path", "",
                                  "HTTP://127.0.0.1:1/upper-case-scheme"}) {
        auto request = WebRequest::Start(url);
        // Refused before any thread starts.
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_FALSE(request->Response().Ok()) << url;
    }
    // Nothing listens on port 1 of the loopback address.
    auto request = WebRequest::Start("http://127.0.0.1:1/nothing");
    request->Wait();
    EXPECT_FALSE(request->Response().Ok());
    EXPECT_TRUE(request->Response().body.empty());
}

TEST(WebRequest, StalledTransferTimesOut) {
    LoopbackHttp server;
    server.Set("/slow", {200, "late", false, 1600});
    WebRequestOptions options;
    options.totalTimeoutMs = 1000;
    auto request = WebRequest::Start(server.Url("/slow"), options);
    request->Wait();
    EXPECT_FALSE(request->Response().Ok());
}

// A server that sends a byte now and then keeps the stall rule at bay; the
// total time-out and the minimum average rate still end the request.
TEST(WebRequest, TricklingTransfersEndByTheTotalTimeOutOrTheMinimumRate) {
    LoopbackHttp server;
    LoopbackHttp::Answer trickle{200, std::string(5000, 't')};
    trickle.trickleMs = 20;  // 50 bytes a second: the whole body would take 100 s
    server.Set("/trickle", trickle);
    struct Case {
        const char* what;
        long totalTimeoutMs;
        std::uint64_t minAverage;
    } cases[] = {
        {"total time-out", 600, 0},
        {"minimum rate", 60000, 1000},
    };
    for (const auto& c : cases) {
        WebRequestOptions options;
        options.totalTimeoutMs = c.totalTimeoutMs;
        options.minAverageBytesPerSecond = c.minAverage;
        options.rateGraceMs = 300;
        auto request = WebRequest::Start(server.Url("/trickle"), options);
        request->Wait();
        EXPECT_FALSE(request->Response().Ok()) << c.what;
        EXPECT_TRUE(request->Response().body.empty()) << c.what;
    }
    // A quick transfer is well above any minimum. The grace covers the connection's
    // first moments, which a loaded machine can stretch before a byte arrives.
    server.Set("/quick", {200, std::string(100000, 'q')});
    WebRequestOptions options;
    options.minAverageBytesPerSecond = 1000;
    options.rateGraceMs = 300;
    auto quick = WebRequest::Start(server.Url("/quick"), options);
    quick->Wait();
    EXPECT_TRUE(quick->Response().Ok()) << quick->Response().error;
}

TEST(WebRequest, CancelledTransfersEndWithoutABody) {
    LoopbackHttp server;
    server.Set("/slow", {200, "late", false, 1500});
    auto request = WebRequest::Start(server.Url("/slow"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    WebRequest::CancelAll();
    request->Wait();
    EXPECT_EQ(request->Response().error, "cancelled");
    EXPECT_TRUE(request->Response().body.empty());
}

TEST(WebRequest, FileUrls) {
    const auto dir = std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "webrequest";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "a b.txt").string();
    std::ofstream(file, std::ios::binary) << "local bytes";
    struct Case {
        std::string url;
        bool ok;
    } cases[] = {
        {"file://" + file, true},
        {"file:///" + file, true},  // "file:///" + an absolute path: a doubled slash
        // Only a URL that begins with the file scheme is local.
        {"jar:file://" + file, false},
        {"ftp://127.0.0.1/file://" + file, false},
        {"http://127.0.0.1:1/file://" + file, false},
        {"file://" + (dir / "none.txt").string(), false},
        {"file://" + dir.string(), false},  // a folder is no file
    };
    for (const auto& c : cases) {
        auto request = WebRequest::Start(c.url);
        request->Wait();
        EXPECT_EQ(request->Response().Ok(), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(request->Response().Text(), "local bytes");
        }
    }
    EXPECT_EQ(WebRequest::FilePathOf("file:///a/b"), "/a/b");
    EXPECT_EQ(WebRequest::FilePathOf("nothing"), "");
    EXPECT_EQ(WebRequest::FilePathOf("ftp://127.0.0.1/file:///etc/hostname"), "");
}

TEST(WebRequest, FetchTellsItsEndOnTheMainThreadAtTheEndOfAFrame) {
    LoopbackHttp server;
    server.Set("/ok", {200, "done"});
    engine::App app;
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    std::string body;
    auto request = WebRequest::Fetch(server.Url("/ok"), [&](const engine::WebResponse& r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        ++calls;
        body = r.Text();
    });
    request->Wait();
    EXPECT_EQ(calls, 0);  // never inside the worker, never before a frame
    app.Frame();
    EXPECT_EQ(calls, 1);
    app.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(body, "done");
}

}  // namespace
