/*
 * Drives the download service against a loopback HTTP server and local files, and checks what its
 * callbacks tell and what ends up in the cache folder. A call starts a request whose callbacks
 * mostly arrive while the test runs frames of the App, so a typical test starts a request, pumps
 * until its Record has ended, then looks at events, progress and disk. Refused paths and cached
 * files answer DownloadFile before it returns, and those tests check without a frame in between.
 * Config and the request options are shared by the process, so the fixture resets them around each
 * test.
 */
#include "services/web/DownloadManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "data/Config.h"
#include "engine/App.h"
#include "engine/AtomicFile.h"
#include "engine/Scene.h"
#include "services/util/Encrypt.h"
#include "services/web/AppUpdateDownload.h"
#include "support/ExpectedWarnings.h"
#include "support/LoopbackHttp.h"

namespace {

using testsupport::LoopbackHttp;
namespace fs = std::filesystem;

// What one request told its callbacks, in order.
struct Record {
    // Tests compare the whole list, so a callback that comes twice or beside another one fails
    // them as well as a missing one.
    std::vector<std::string> events;
    std::vector<float> progress;
    std::string body;
    std::string path;
    // Progress is kept apart from the events and does not count as an end, not even a progress of
    // 1.
    bool Ended() const {
        for (const auto& e : events)
            if (e == "success" || e == "fail" || e == "finish") return true;
        return false;
    }
};

class DownloadService : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "download" / info->name();
        // A cache file left by an earlier run would turn an expected download into a cache hit.
        // The folder carries the test's name, so tests do not share files.
        fs::remove_all(root_);
        fs::create_directories(root_);
        Config::Reset();
        Config::Platform p = Config::DesktopPlatform();
        // Keeps the cache folder inside this test's root instead of the real application data.
        p.appDataFolder = (root_ / "appdata").string();
        Config::SetPlatform(p);
        app_ = std::make_unique<engine::App>();
        // Game time moves on by a sixtieth of a second per frame, however long the frame really
        // takes.
        app_->GetClock().SetFixedFrameTime(1.0 / 60);
        scene_ = std::make_unique<engine::Scene>();
        DownloadManager::ResetRequestOptions();
    }
    void TearDown() override {
        // The scene goes before the app it was made after. Requests are joined before the shared
        // options and Config are reset, so none of this test's requests runs on into the next
        // one's settings.
        scene_.reset();
        app_.reset();
        engine::WebRequest::JoinAll();
        DownloadManager::ResetRequestOptions();
        Config::Reset();
    }

    // Runs frames until the request ended (bounded).
    void Pump(const Record& r) {
        // Frames alone would rush through without giving the network real time, hence the sleep.
        // After 2000 rounds, at least 4 seconds, the loop gives up, and the caller's check of the
        // events fails instead of the test hanging.
        for (int i = 0; i < 2000 && !r.Ended(); ++i) {
            app_->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        app_->Step(2);  // nothing more arrives afterwards
    }
    // The callbacks keep a reference to r, so the record has to live until the request has ended.
    // Without withProgress an empty function is passed, which the service has to accept.
    void Load(const std::string& path, Record& r, bool cache, bool withProgress = false) {
        DownloadManager::LoadFile(
            path,
            [&r](const DownloadResponse& response) {
                r.events.push_back("success");
                r.body = response.Text();
            },
            [&r] { r.events.push_back("fail"); },
            withProgress ? std::function<void(float)>([&r](float p) { r.progress.push_back(p); })
                         : nullptr,
            cache);
    }
    // Like Load, but success brings the path of a file instead of the body, and progress is always
    // recorded.
    void Download(const std::string& path, Record& r, bool cache) {
        DownloadManager::DownloadFile(
            path,
            [&r](const std::string& p) {
                r.events.push_back("finish");
                r.path = p;
            },
            [&r] { r.events.push_back("fail"); }, [&r](float p) { r.progress.push_back(p); },
            cache);
    }
    std::string WriteFile(const std::string& name, const std::string& text) {
        const auto path = root_ / name;
        // The unnamed stream closes at the end of this statement, so the file is complete when its
        // path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static std::string English() {
        return Read(std::string(VELLOMAR_ASSETS_DIR) + "/English.json");
    }
    static std::string Read(const std::string& path) {
        // The marker keeps an absent file apart from an empty one, and a comparison fails with a
        // readable text.
        return engine::AtomicFile::Read(path).value_or("<missing>");
    }

    fs::path root_;
    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::Scene> scene_;
};

TEST_F(DownloadService, ServiceLivesOnTheManagerObject) {
    DownloadManager* service = DownloadManager::Inst();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->Object()->Name(), "Manager");
    EXPECT_EQ(DownloadManager::Inst(), service);
}

TEST_F(DownloadService, CachePathIsTheDigestOfTheUrlInTheCacheFolder) {
    const std::string folder = Config::CacheFolder();
    EXPECT_FALSE(fs::exists(folder));
    const std::string url = "http://example.invalid/a.png";
    const std::string path = DownloadManager::GetCachePath(url);
    EXPECT_TRUE(fs::is_directory(folder));  // made on demand
    // The folder text ends with a slash, so the parts can simply be joined.
    EXPECT_EQ(path, folder + Encrypt::MD5Encrypt(url) + ".data");
    // Whatever the URL holds, the file stays a plain name in the cache folder.
    for (const std::string hostile : {"http://x/../../etc/passwd", "file:///../../x", "",
                                      "http://x/a?b=/../c", "http://x/\xe5\x9b\xbe.png"}) {
        const fs::path p = DownloadManager::GetCachePath(hostile);
        // parent_path drops the final slash, so it is put back for the comparison. Equal folders
        // show that no slash or .. of the URL reached the path.
        EXPECT_EQ(p.parent_path().string() + "/", folder) << hostile;
        // 32 hex digits of the digest and the 5 characters of ".data".
        EXPECT_EQ(p.filename().string().size(), 32u + 5u) << hostile;
    }
    // Two URLs that differ only in the query are two files.
    EXPECT_NE(DownloadManager::GetCachePath("http://x/a?v=1"),
              DownloadManager::GetCachePath("http://x/a?v=2"));
}

TEST_F(DownloadService, PathsTheServiceDoesNotServeFailAtOnce) {
    // The file really exists, so an entry that embeds its path would load if the scheme were
    // searched for anywhere in the text.
    const std::string file = WriteFile("clip.txt", "local");
    // Only a URL that begins with the file scheme is a local file, whatever
    // another URL's path holds.
    const std::vector<std::string> paths = {"ftp://127.0.0.1/a.png",
                                            "/home/user/a.png",
                                            "relative/a.png",
                                            "",
                                            "HTTP://127.0.0.1/a.png",
                                            "ftp://127.0.0.1/file://" + file,
                                            "jar:file://" + file,
                                            "x file://" + file,
                                            "ftp://127.0.0.1/program.apk!/assets/English.json"};
    for (const std::string& path : paths) {
        Record r;
        Load(path, r, true);
        EXPECT_EQ(r.events, std::vector<std::string>{"fail"}) << path;  // before the call returns
        Record d;
        Download(path, d, true);
        EXPECT_EQ(d.events, std::vector<std::string>{"fail"}) << path;
    }
}

TEST_F(DownloadService, LocalFiles) {
    // One warning for each of the three cases that fail.
    support::ExpectWarnings(3);
    const std::string file = WriteFile("clip.txt", "local");
    // The file path starts with a slash of its own, so the second case has four in a row and still
    // loads. The jar URLs lead into the assets folder on disk, which is why the body is compared
    // with English.json there, and a path that climbs out with .. is refused.
    struct Case {
        std::string url;
        std::vector<std::string> events;
        std::string body;
    } cases[] = {
        {"file://" + file, {"success"}, "local"},
        {"file:///" + file, {"success"}, "local"},
        {"file://" + (root_ / "none.txt").string(), {"fail"}, ""},
        // The installed package's assets, as a published game addresses them.
        {"jar:file:///program.apk!/assets/English.json", {"success"}, English()},
        {"jar:file:///program.apk!/assets/none.json", {"fail"}, ""},
        {"jar:file:///program.apk!/assets/../CMakeLists.txt", {"fail"}, ""},
    };
    for (const auto& c : cases) {
        Record r;
        Load(c.url, r, false, true);
        Pump(r);
        EXPECT_EQ(r.events, c.events) << c.url;
        EXPECT_EQ(r.body, c.body) << c.url;
        for (float p : r.progress) EXPECT_LT(p, 1.f) << c.url;  // never a final 1
    }
    // Loading files never touches the cache.
    EXPECT_TRUE(fs::is_empty(Config::CacheFolder()));
}

TEST_F(DownloadService, DownloadWithCacheWritesTheBodyAndLaterLoadsMakeNoRequest) {
    LoopbackHttp server;
    server.Set("/pic.png", {200, "picture bytes"});
    const std::string url = server.Url("/pic.png");
    Record first;
    Load(url, first, true);
    Pump(first);
    EXPECT_EQ(first.events, std::vector<std::string>{"success"});
    EXPECT_EQ(first.body, "picture bytes");
    EXPECT_EQ(Read(DownloadManager::GetCachePath(url)), "picture bytes");
    // No stray temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Config::CacheFolder()), {}), 1);

    // The new answer makes the two sources distinguishable: a second request would bring this text
    // and raise the hit count to 2.
    server.Set("/pic.png", {200, "changed on the server"});
    Record second;
    Load(url, second, true);
    Pump(second);
    EXPECT_EQ(second.events, std::vector<std::string>{"success"});
    EXPECT_EQ(second.body, "picture bytes");  // the cached copy, unchanged
    EXPECT_EQ(server.Hits("/pic.png"), 1);
}

TEST_F(DownloadService, WithoutCacheEveryLoadDownloadsAndTheCacheFileStaysAsItIs) {
    LoopbackHttp server;
    server.Set("/a", {200, "fresh"});
    const std::string url = server.Url("/a");
    // Asking for the path also makes the cache folder; without that the stream below could not
    // create the file.
    const std::string cachePath = DownloadManager::GetCachePath(url);
    std::ofstream(cachePath, std::ios::binary) << "old copy";
    // The second round shows that the first one stored nothing that would spare a request.
    for (int i = 0; i < 2; ++i) {
        Record r;
        Load(url, r, false);
        Pump(r);
        EXPECT_EQ(r.body, "fresh");
    }
    EXPECT_EQ(server.Hits("/a"), 2);
    EXPECT_EQ(Read(cachePath), "old copy");
}

TEST_F(DownloadService, DownloadFileHandsOverTheCachedFileBeforeItReturns) {
    LoopbackHttp server;
    const std::string url = server.Url("/app.pkg");
    // The server has no answer set for this URL, so the only way to finish is the file planted
    // here.
    const std::string cachePath = DownloadManager::GetCachePath(url);
    std::ofstream(cachePath, std::ios::binary) << "package";
    Record r;
    Download(url, r, true);
    EXPECT_EQ(r.events, std::vector<std::string>{"finish"});
    EXPECT_EQ(r.path, cachePath);
    // More frames would bring a second finish if the request had been started as well.
    app_->Step(3);
    EXPECT_EQ(r.events.size(), 1u);
    EXPECT_EQ(server.Hits("/app.pkg"), 0);
}

TEST_F(DownloadService, DownloadFileWritesTheCacheAndReportsProgressUpToOne) {
    LoopbackHttp server;
    server.Set("/app.pkg", {200, std::string(100000, 'p'), false, 100});
    const std::string url = server.Url("/app.pkg");
    Record r;
    Download(url, r, true);
    // No frame has run yet. The assertion also guards the call of back() below, which is undefined
    // on an empty vector.
    ASSERT_FALSE(r.progress.empty());  // told in the frame of the start
    Pump(r);
    EXPECT_EQ(r.events, std::vector<std::string>{"finish"});
    EXPECT_EQ(r.path, DownloadManager::GetCachePath(url));
    EXPECT_EQ(Read(r.path), std::string(100000, 'p'));
    EXPECT_EQ(r.progress.back(), 1.f);
    // Progress may repeat a value but never falls.
    for (std::size_t i = 1; i < r.progress.size(); ++i) EXPECT_GE(r.progress[i], r.progress[i - 1]);
}

TEST_F(DownloadService, FailedDownloadsReportOneThenFailAndLeaveNoCacheFile) {
    // Three paths with two requests each, and the unreachable server, make 7.
    support::ExpectWarnings(7);
    LoopbackHttp server;
    server.Set("/missing", {404, "error page"});
    // Status 200 with a body that breaks off: the status alone must not be enough to store the
    // file.
    server.Set("/cut", {200, "half a file", true});
    server.Set("/fails", {503, ""});
    for (const std::string path : {"/missing", "/cut", "/fails"}) {
        const std::string url = server.Url(path);
        Record r;
        Download(url, r, true);
        Pump(r);
        EXPECT_EQ(r.events, std::vector<std::string>{"fail"}) << path;
        ASSERT_FALSE(r.progress.empty()) << path;
        // A failed download reports 1 as well, so a full progress bar says that the request is
        // over, not that it succeeded.
        EXPECT_EQ(r.progress.back(), 1.f) << path;
        EXPECT_FALSE(fs::exists(DownloadManager::GetCachePath(url))) << path;
        // If the failure had left a file, this load would succeed from the cache; instead it asks
        // the server again and fails again.
        Record again;
        Load(url, again, true);
        Pump(again);
        EXPECT_EQ(again.events, std::vector<std::string>{"fail"}) << path;
    }
    // The unreachable server fails the same way.
    Record r;
    // Relies on nothing listening on port 1 of this machine.
    Download("http://127.0.0.1:1/x", r, true);
    Pump(r);
    EXPECT_EQ(r.events, std::vector<std::string>{"fail"});
}

TEST_F(DownloadService, HandedOverPathsAlwaysNameAWrittenFile) {
    support::ExpectWarnings(1);
    LoopbackHttp server;
    server.Set("/pkg", {200, "bytes"});
    // Without caching nothing is written, so there is no file to hand over.
    Record r;
    // The server answers with 200, yet the result is fail: DownloadFile has to deliver a path, and
    // without caching a web address has none.
    Download(server.Url("/pkg"), r, false);
    Pump(r);
    EXPECT_EQ(r.events, std::vector<std::string>{"fail"});
    EXPECT_FALSE(fs::exists(DownloadManager::GetCachePath(server.Url("/pkg"))));
    // A file URL is a file already: its path is handed over.
    const std::string file = WriteFile("local.pkg", "x");
    Record local;
    Download("file://" + file, local, false);
    Pump(local);
    EXPECT_EQ(local.events, std::vector<std::string>{"finish"});
    // The scheme is stripped, so the caller gets a plain path.
    EXPECT_EQ(local.path, file);
}

TEST_F(DownloadService, ThrowingCallbacksStayInside) {
    support::ExpectWarnings(1);
    LoopbackHttp server;
    server.Set("/x", {200, "x"});
    bool threw = false, finished = false;
    // This call takes the callback for the response and the one for the path together. The
    // response comes first, so its exception keeps the path from being handed over, although the
    // file was requested with caching.
    DownloadManager::Inst()->Load(
        server.Url("/x"),
        [&](const DownloadResponse&) {
            threw = true;
            throw std::runtime_error("boom");
        },
        {}, [&](const std::string&) { finished = true; }, {}, true);
    // A second request runs beside the throwing one, to show that an exception ends only the
    // request it came from.
    Record after;
    Load(server.Url("/x"), after, false);
    Pump(after);
    // Pump waited for the other request only; this one may come later and gets its own bounded
    // wait.
    for (int i = 0; i < 2000 && !threw; ++i) {
        app_->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Gives a wrongly continued request the frames it would need to set finished.
    app_->Step(3);
    EXPECT_TRUE(threw);
    EXPECT_FALSE(finished);  // the rest is skipped after a throw
    EXPECT_EQ(after.events, std::vector<std::string>{"success"});  // the service goes on
}

TEST_F(DownloadService, RequestUrlHandsOverFailedAnswersToo) {
    LoopbackHttp server;
    server.Set("/version.json", {200, "{\"v\":\"1.2\"}"});
    // One callback serves every outcome, so callers tell them apart by Ok() and the error text: an
    // answer, a page the server does not have, and a scheme that is refused without a request.
    struct Case {
        std::string url;
        bool ok;
        std::string body;
    } cases[] = {
        {server.Url("/version.json"), true, "{\"v\":\"1.2\"}"},
        {server.Url("/nothing"), false, ""},
        {"ftp://127.0.0.1/x", false, ""},
    };
    for (const auto& c : cases) {
        bool called = false;
        DownloadResponse got;
        DownloadManager::RequestUrl(c.url, [&](const DownloadResponse& r) {
            called = true;
            // Copied, because the checks run after the callback has returned.
            got = r;
        });
        for (int i = 0; i < 2000 && !called; ++i) {
            app_->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Without the callback, got would still be a default response, and the checks below would
        // say nothing about the service.
        ASSERT_TRUE(called) << c.url;
        EXPECT_EQ(got.Ok(), c.ok) << c.url;
        EXPECT_EQ(got.Text(), c.body) << c.url;
        if (!c.ok) {
            EXPECT_FALSE(got.error.empty());
        }
    }
    EXPECT_FALSE(fs::exists(DownloadManager::GetCachePath(server.Url("/version.json"))));
}

// A server that sends a byte now and then never trips the stall rule; every
// use still ends its requests, by its own minimum rate or total time-out.
TEST_F(DownloadService, TricklingDownloadsOfEveryUseEnd) {
    // Five requests fail but only four warnings are due: the one made by RequestUrl passes its
    // failure to the callback, as in the test before, which expects none.
    support::ExpectWarnings(4);
    LoopbackHttp server;
    LoopbackHttp::Answer trickle{200, std::string(4000, 't')};
    trickle.trickleMs = 25;  // 40 bytes a second: 100 s for the whole body
    server.Set("/trickle", trickle);
    // The entry point each use goes through; Load takes the use as an argument.
    enum class Call { Load, Download, Request };
    struct Case {
        DownloadUse use;
        Call call;
        bool byRate;  // false: by the total time-out
    } cases[] = {
        {DownloadUse::Image, Call::Load, true},       {DownloadUse::Sound, Call::Load, false},
        {DownloadUse::ToolPackage, Call::Load, true}, {DownloadUse::Update, Call::Download, false},
        {DownloadUse::Answer, Call::Request, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.use));
        // Undoes the limits of the case before, so that only the rule tightened below can end this
        // request in time.
        DownloadManager::ResetRequestOptions();
        auto& options = DownloadManager::RequestOptions(c.use);
        if (c.byRate) {
            // At 40 bytes a second the average is far below 1000, so the request is ended soon
            // after the 300 ms of grace.
            options.minAverageBytesPerSecond = 1000;
            options.rateGraceMs = 300;
        } else {
            options.totalTimeoutMs = 700;
        }
        Record r;
        const std::string url = server.Url("/trickle");
        if (c.call == Call::Load) {
            DownloadManager::LoadFile(
                url, [&r](const DownloadResponse&) { r.events.push_back("success"); },
                [&r] { r.events.push_back("fail"); }, {}, false, c.use);
        } else if (c.call == Call::Download) {
            // Neither this call nor RequestUrl below is told a use. The limits set above reach
            // them only because they run as Update and Answer, the uses their table rows name.
            DownloadManager::DownloadFile(
                url, [&r](const std::string&) { r.events.push_back("finish"); },
                [&r] { r.events.push_back("fail"); }, {}, false);
        } else {
            DownloadManager::RequestUrl(url, [&r](const DownloadResponse& response) {
                r.events.push_back(response.Ok() ? "success" : "fail");
            });
        }
        Pump(r);
        EXPECT_EQ(r.events, std::vector<std::string>{"fail"});
    }
}

TEST_F(DownloadService, EveryUseHasATotalTimeOutAndAMinimumRate) {
    for (auto use : {DownloadUse::Image, DownloadUse::Sound, DownloadUse::Update,
                     DownloadUse::ToolPackage, DownloadUse::Answer}) {
        // Reads the built-in values, not the adjustable ones that other tests change.
        const auto options = DownloadManager::DefaultRequestOptions(use);
        EXPECT_GT(options.totalTimeoutMs, 0) << static_cast<int>(use);
        EXPECT_GT(options.minAverageBytesPerSecond, 0u) << static_cast<int>(use);
        // The rate rule starts before the time-out, or it would never act.
        EXPECT_LT(options.rateGraceMs, options.totalTimeoutMs) << static_cast<int>(use);
    }
}

TEST_F(DownloadService, AppUpdateUsesOnlyAMatchingPackage) {
    // For the damaged download, the only case that fails.
    support::ExpectWarnings(1);
    LoopbackHttp server;
    const std::string good = "the real package";
    server.Set("/good.pkg", {200, good});
    server.Set("/bad.pkg", {200, "damaged"});
    const std::string md5 = Encrypt::MD5Encrypt(good);
    // The service is given the digest in capitals while MD5Encrypt returns small letters, so each
    // match below also shows that case is ignored.
    std::string upper = md5;
    // toupper is undefined for negative values, which a plain char can have; hence the cast.
    for (auto& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));

    struct Case {
        std::string name;
        std::string path;
        std::string cached;  // the cache file before, empty for none
        // What Start returns at once. Started says only that a download began: the damaged package
        // starts like the good one and then fails, which ready records.
        AppUpdateDownload::Outcome outcome;
        bool ready;
        int hits;
    } cases[] = {
        {"no cache", "/good.pkg", "", AppUpdateDownload::Outcome::Started, true, 1},
        {"matching cache", "/good.pkg", good, AppUpdateDownload::Outcome::Cached, true, 0},
        {"stale cache", "/good.pkg", "older", AppUpdateDownload::Outcome::Started, true, 1},
        {"damaged download", "/bad.pkg", "", AppUpdateDownload::Outcome::Started, false, 1},
    };
    int hitsBefore = 0;
    for (const auto& c : cases) {
        const std::string url = server.Url(c.path);
        const std::string cachePath = DownloadManager::GetCachePath(url);
        // Three cases share one URL and thus one cache file, so the file of the case before has to
        // go.
        fs::remove(cachePath);
        if (!c.cached.empty()) std::ofstream(cachePath, std::ios::binary) << c.cached;
        // The server keeps counting over all cases, so each one is measured by the difference.
        hitsBefore = server.Hits(c.path);
        Record r;
        const auto outcome = AppUpdateDownload::Start(
            url, upper,
            [&r](const std::string& p) {
                r.events.push_back("finish");
                r.path = p;
            },
            [&r] { r.events.push_back("fail"); }, {});
        EXPECT_EQ(outcome, c.outcome) << c.name;
        Pump(r);
        // The stale file does not match the digest, so it is downloaded again and replaced; the
        // matching one finishes without a request.
        EXPECT_EQ(r.events, std::vector<std::string>{c.ready ? "finish" : "fail"}) << c.name;
        EXPECT_EQ(server.Hits(c.path) - hitsBefore, c.hits) << c.name;
        if (c.ready) {
            EXPECT_EQ(r.path, cachePath) << c.name;
            EXPECT_EQ(Read(cachePath), good) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(cachePath)) << c.name;  // never taken for good later
        }
    }
    // With an empty URL there is nothing to start, and the return value alone tells the caller; no
    // callback is given.
    EXPECT_EQ(AppUpdateDownload::Start("", md5, {}, {}, {}), AppUpdateDownload::Outcome::NoUrl);
}

}  // namespace
