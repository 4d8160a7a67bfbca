/*
 * Covers background zip jobs: each is started with an end and an error callback, works off the
 * calling thread, and reports when finished jobs are polled. Tests start jobs, wait until the
 * workers are idle, then poll once and look at what the callbacks recorded. A job that loses some
 * files still reports through the end callback, with a failure as its value; the error callback is
 * for jobs that could not do their work. The last tests send oversized, misdeclared and badly
 * named entries through extraction and check that good files survive and refused ones leave
 * nothing behind.
 */
#include "services/zip/ZipProxy.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/App.h"
#include "engine/Scene.h"
#include "services/zip/ZipArchive.h"
#include "services/zip/ZipManager.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"

namespace {

using namespace testsupport;

// What one callback saw.
struct Seen {
    // A count instead of a flag, so that a callback delivered twice would be noticed.
    int ends = 0;
    int errors = 0;
    // Holds what the latest callback passed: monostate for a complete extraction, a ZipFailure for
    // a partial or failed one, or the bytes of a single entry.
    ZipValue value;
};

// The callback keeps a reference, so the Seen must live until the job has been delivered.
ZipCallback OnEnd(Seen& seen) {
    return [&seen](const ZipValue& v) {
        ++seen.ends;
        seen.value = v;
    };
}
ZipCallback OnError(Seen& seen) {
    return [&seen](const ZipValue& v) {
        ++seen.errors;
        seen.value = v;
    };
}

// Both steps are needed, in this order. WaitIdle lets the background work finish, and the poll
// then runs the callbacks on the calling thread. Polling alone could come too early, and waiting
// alone would call nothing back. It polls once, so a job started inside a callback needs another
// Deliver.
void Deliver() {
    ZipProxy::WaitIdle();
    ZipProxy::checkoutZipProxy();
}

class ZipJobs : public ::testing::Test {
  protected:
    void SetUp() override {
        // Flushes jobs an earlier test may have left in the shared queue, so that the pending
        // counts asserted later belong to this test alone.
        Deliver();
        ASSERT_EQ(ZipProxy::PendingCount(), 0u);
        dir = ScratchDir();
    }
    void TearDown() override { Deliver(); }
    fs::path dir;
};

// The last folder of a matched prefix is kept and what stands before it is dropped:
// "assets/data/system.json" becomes "data/system.json". A match may begin at a deeper folder, so
// "lib/assets/data/x.json" lands in "data" as well.
TEST_F(ZipJobs, PrefixExtractionFollowsTheImportTable) {
    MakeZip(dir / "game.zip", {
                                  {"assets/config.txt", "{}"},
                                  {"assets/data/", ""},
                                  {"assets/data/system.json", "sys"},
                                  {"assets/image/character/a.png", "png"},
                                  {"lib/assets/data/x.json", "lib"},
                                  {"assets/database/x.json", "db"},
                                  {"assets\\audio\\SE\\click.wav", "wav"},
                                  {"other/readme.txt", "no"},
                              });
    Seen seen;
    // Prefixes that match nothing, such as "assets/icon", are no error and create no folder.
    ZipProxy::uncomplessDir(
        (dir / "game.zip").string(), (dir / "project").string(),
        {"assets/data", "assets/audio", "assets/icon", "assets/image", "assets/splash"},
        OnEnd(seen), OnError(seen));
    Deliver();
    ASSERT_EQ(seen.ends, 1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(seen.value));
    EXPECT_EQ(Listing(dir / "project"), (std::vector<std::string>{
                                            "audio/",
                                            "audio/SE/",
                                            "audio/SE/click.wav=wav",
                                            "data/",
                                            "data/system.json=sys",
                                            "data/x.json=lib",
                                            "image/",
                                            "image/character/",
                                            "image/character/a.png=png",
                                        }));
}

TEST_F(ZipJobs, PrefixesMatchWholeFolderNamesOnly) {
    const std::vector<std::string> prefixes = {"assets/data", "assets/image"};
    struct Case {
        const char* folder;
        int cut;  // where the kept part starts; -1 not extracted
    };
    // The result is the offset of the prefix's last folder. In "lib/assets/data" the match starts
    // at 4 and "assets/" takes 7 more, giving 11. In "assets/datax/assets/data" the first
    // candidate fails because "datax" is a longer name; the search goes on to the match at 13,
    // giving 20. A match must also start at a folder boundary, which rules out "xassets/data".
    for (const Case& c : std::vector<Case>{{"assets/data", 7},
                                           {"assets/data/maps", 7},
                                           {"lib/assets/data", 11},
                                           {"assets/database", -1},
                                           {"xassets/data", -1},
                                           {"assets/datax/assets/data", 20},
                                           {"assets\\image\\tileset", 7},
                                           {"assets", -1}})
        EXPECT_EQ(ZipProxy::isContains(prefixes, c.folder), c.cut) << c.folder;
}

TEST_F(ZipJobs, PrefixExtractionCountsRefusalsAndWriteFailuresAsMissingFiles) {
    support::ExpectWarnings(3);
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    fs::create_directories(dir / "project" / "data" / "blocked.json");  // a folder in the way
    // Three entries can't be written: one finds a folder under its name, one climbs out with "..",
    // and one is a symlink. The two good files stand before and after them, so the job has to
    // carry on past a refusal.
    MakeZip(dir / "evil.zip", {
                                  {"assets/data/good.json", "good"},
                                  {"assets/data/blocked.json", "x"},
                                  {"assets/data/../../../outside/evil.json", "x"},
                                  {"assets/image/link", outside.string(), true},
                                  {"assets/image/fine.png", "png"},
                              });
    Seen seen;
    ZipProxy::uncomplessDir((dir / "evil.zip").string(), (dir / "project").string(),
                            {"assets/data", "assets/image"}, OnEnd(seen), OnError(seen));
    Deliver();
    ASSERT_EQ(seen.ends, 1) << "a partial result still ends the job";
    // The failure travels through the end callback, so a caller has to look at the value to tell a
    // partial result from a complete one.
    EXPECT_TRUE(std::holds_alternative<ZipFailure>(seen.value));
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_EQ(ReadText(dir / "project" / "data" / "good.json"), "good");
    EXPECT_EQ(ReadText(dir / "project" / "image" / "fine.png"), "png");
    EXPECT_FALSE(fs::exists(dir / "project" / "image" / "link"));
}

TEST_F(ZipJobs, PrefixExtractionOfUnrelatedFilesWritesNothing) {
    MakeZip(dir / "other.zip", {{"docs/a.txt", "a"}, {"b.txt", "b"}});
    Seen seen;
    ZipProxy::uncomplessDir((dir / "other.zip").string(), (dir / "project").string(),
                            {"assets/data"}, OnEnd(seen), OnError(seen));
    Deliver();
    ASSERT_EQ(seen.ends, 1);
    // Finding nothing to extract counts as complete success, not as a partial result.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(seen.value));
    EXPECT_TRUE(Listing(dir / "project").empty());
}

TEST_F(ZipJobs, UnreadableArchiveReachesTheErrorCallback) {
    support::ExpectWarnings(2);
    WriteText(dir / "bad.zip", "not a zip");
    Seen all, one, prefixes;
    ZipProxy::uncompless((dir / "bad.zip").string(), (dir / "t").string(), OnEnd(all),
                         OnError(all));
    ZipProxy::uncomplessFile((dir / "bad.zip").string(), "a", OnEnd(one), OnError(one));
    ZipProxy::uncomplessDir((dir / "bad.zip").string(), (dir / "t").string(), {"assets/data"},
                            OnEnd(prefixes), OnError(prefixes));
    // One poll delivers the three jobs together.
    Deliver();
    for (Seen* s : {&all, &one, &prefixes}) {
        EXPECT_EQ(s->ends, 0);
        EXPECT_EQ(s->errors, 1);
        EXPECT_TRUE(std::holds_alternative<ZipFailure>(s->value));
    }
}

TEST_F(ZipJobs, ExtractAllKeepsFoldersAndReplacesFiles) {
    // Plants an older copy of a file from the archive, so the listing below shows that extraction
    // overwrites it.
    WriteText(dir / "release" / "assets" / "config.txt", "old");
    MakeZip(dir / "release.zip", {{"assets/", ""},
                                  {"assets/config.txt", "new"},
                                  {"lib/x86/libmain.so", "so"},
                                  {"empty/", ""}});
    Seen seen;
    ZipProxy::uncompless((dir / "release.zip").string(), (dir / "release").string(), OnEnd(seen),
                         OnError(seen));
    Deliver();
    ASSERT_EQ(seen.ends, 1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(seen.value));
    // Unlike prefix extraction, this keeps the full path including "assets/", and an empty folder
    // in the archive is created too.
    EXPECT_EQ(Listing(dir / "release"),
              (std::vector<std::string>{"assets/", "assets/config.txt=new", "empty/", "lib/",
                                        "lib/x86/", "lib/x86/libmain.so=so"}));
}

TEST_F(ZipJobs, ReadOneEntryMatchesBackslashNamesExactlyAndIsCapped) {
    MakeZip(dir / "pkg.apk",
            {{"assets\\config.txt", R"({"type":3})"}, {"assets/big.bin", std::string(5000, 'b')}});
    struct Case {
        std::string entry;
        int ends;
        int errors;
        std::string bytes;  // expected bytes, "" for none
    };
    ZipLimits saved = ZipLimits::Current();
    // Lowered so that the 5000-byte entry is over the cap while the small one stays far below it.
    ZipLimits::Current().maxMemoryEntry = 4096;
    // The stored name uses a backslash and is found by its slash form, but a difference in letter
    // case is a miss. A miss is not an error: the end callback runs once without bytes. Exceeding
    // the cap does reach the error callback.
    const Case cases[] = {
        {"assets/config.txt", 1, 0, R"({"type":3})"},
        {"Assets/config.txt", 1, 0, ""},  // letter case counts
        {"assets/missing.txt", 1, 0, ""},
        {"assets/big.bin", 0, 1, ""},  // over the in-memory cap
    };
    for (const auto& c : cases) {
        Seen seen;
        ZipProxy::uncomplessFile((dir / "pkg.apk").string(), c.entry, OnEnd(seen), OnError(seen));
        Deliver();
        EXPECT_EQ(seen.ends, c.ends) << c.entry;
        EXPECT_EQ(seen.errors, c.errors) << c.entry;
        // An empty string marks a case without bytes, so it is enough that the value is not a byte
        // vector, whether the entry was missing or over the cap.
        if (c.bytes.empty()) {
            EXPECT_FALSE(std::holds_alternative<std::vector<std::uint8_t>>(seen.value)) << c.entry;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(seen.value));
            const auto& b = std::get<std::vector<std::uint8_t>>(seen.value);
            EXPECT_EQ(std::string(b.begin(), b.end()), c.bytes);
        }
    }
    ZipLimits::Current() = saved;
}

TEST_F(ZipJobs, ACallbackMayStartAnotherJobWhichALaterPollDelivers) {
    MakeZip(dir / "pkg.zip", {{"assets/config.txt", "cfg"}, {"assets/data/a.json", "a"}});
    Seen first, second;
    ZipProxy::uncomplessFile((dir / "pkg.zip").string(), "assets/config.txt",
                             [&](const ZipValue& v) {
                                 ++first.ends;
                                 first.value = v;
                                 // Starts a job while the poll is still walking the list of
                                 // finished ones. The new job must join the list without
                                 // disturbing that walk.
                                 ZipProxy::uncomplessDir((dir / "pkg.zip").string(),
                                                         (dir / "p").string(), {"assets/data"},
                                                         OnEnd(second), OnError(second));
                             },
                             OnError(first));
    Deliver();
    EXPECT_EQ(first.ends, 1);
    EXPECT_EQ(second.ends, 0) << "never within the same walk";
    // The second job stays pending however quickly its work finishes, because the poll that
    // started it does not deliver it.
    EXPECT_EQ(ZipProxy::PendingCount(), 1u);
    Deliver();
    EXPECT_EQ(second.ends, 1);
    EXPECT_EQ(ReadText(dir / "p" / "data" / "a.json"), "a");
    EXPECT_EQ(ZipProxy::PendingCount(), 0u);
}

TEST_F(ZipJobs, AThrowingCallbackIsDroppedAndLaterJobsAreStillDelivered) {
    support::ExpectWarnings(1);
    MakeZip(dir / "pkg.zip", {{"a.txt", "a"}});
    Seen after;
    // The error callback may be null. The exception is caught during the poll and costs one
    // warning, and since both jobs wait for the same poll, the second shows that the walk
    // continues after the throw.
    ZipProxy::uncomplessFile((dir / "pkg.zip").string(), "a.txt",
                             [](const ZipValue&) { throw std::runtime_error("caller bug"); },
                             nullptr);
    ZipProxy::uncomplessFile((dir / "pkg.zip").string(), "a.txt", OnEnd(after), OnError(after));
    Deliver();
    EXPECT_EQ(after.ends, 1);
    // The job whose callback threw is gone as well; it is not kept for another try.
    EXPECT_EQ(ZipProxy::PendingCount(), 0u);
}

TEST_F(ZipJobs, ZipJobWritesTheFolderTreeAndRefusesAnExistingTarget) {
    support::ExpectWarnings(1);
    WriteText(dir / "proj" / "data" / "system.json", "sys");
    WriteText(dir / "proj" / "audio" / "BGM" / "song.ogg", "ogg");
    WriteText(dir / "proj" / "icon.png", "png");
    Seen seen;
    ZipProxy::compress({(dir / "proj").string()}, (dir / "out.zip").string(), 15, OnEnd(seen),
                       OnError(seen), false);
    Deliver();
    ASSERT_EQ(seen.ends, 1);
    std::string error;
    auto archive = ZipArchive::Open((dir / "out.zip").string(), &error);
    ASSERT_TRUE(archive) << error;
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < archive->Count(); ++i) names.push_back(archive->Name(i));
    // Sorted because the order in which a folder is walked is not fixed.
    std::sort(names.begin(), names.end());
    // Names are relative to the folder passed in, with no leading "proj/", and the folders get no
    // entries of their own.
    EXPECT_EQ(names,
              (std::vector<std::string>{"audio/BGM/song.ogg", "data/system.json", "icon.png"}));

    Seen again;
    // The target now exists, so the job goes to the error callback. ZipManager::Compress differs
    // here, as it replaces an existing archive.
    ZipProxy::compress({(dir / "proj").string()}, (dir / "out.zip").string(), 5, OnEnd(again),
                       OnError(again), false);
    Deliver();
    EXPECT_EQ(again.errors, 1);
}

TEST_F(ZipJobs, ServicePollsEveryThirdOfASecond) {
    engine::App app;
    engine::Scene scene;
    // With frames of 0.1 s, three frames reach 0.3 s, just short of a third of a second, and the
    // fourth passes it.
    app.GetClock().SetFixedFrameTime(0.1);
    MakeZip(dir / "pkg.zip", {{"a.txt", "a"}});
    auto& service = *ZipManager::Inst();
    EXPECT_EQ(service.Object()->Name(), "ZipManager");
    EXPECT_TRUE(service.Object()->KeptOnLoad());
    Seen seen;
    auto job =
        service.DecomplessFile((dir / "pkg.zip").string(), "a.txt", OnEnd(seen), OnError(seen));
    // The service remembers the job it has just started.
    EXPECT_EQ(service.m_ZipProxy, job);
    // Waits without polling, unlike Deliver. The service's own timer has to do the delivery, or
    // the test would prove nothing about it.
    ZipProxy::WaitIdle();
    app.Step(3);  // 0.3 s: no poll yet
    EXPECT_EQ(seen.ends, 0);
    app.Step(1);
    EXPECT_EQ(seen.ends, 1);
    EXPECT_DOUBLE_EQ(service.Progress(), 0.0) << "reading one entry keeps no count";
}

// ---- hostile archives, through every extraction that writes files ----

// Runs one extraction path over the archive into target and tells whether it
// reported a partial result (some files missing) without failing.
enum class Path { ExtractAll, Prefixes, SyncFile, SyncBytes };

// Brings the four paths to one answer. The blocking calls return a failure if files are missing;
// the jobs must end once with a ZipFailure and no error. A blocking call's failure could also mean
// that nothing was extracted, so callers check the written files too.
bool ExtractsPartially(Path path, const fs::path& archive, const fs::path& target) {
    if (path == Path::SyncFile)
        return ZipManager::Decompress(archive.string(), target.string() + "/").has_value();
    if (path == Path::SyncBytes) {
        const auto bytes = ReadBytes(archive);
        return ZipManager::Decompress(bytes, target.string() + "/").has_value();
    }
    Seen seen;
    if (path == Path::ExtractAll)
        ZipProxy::uncompless(archive.string(), target.string(), OnEnd(seen), OnError(seen));
    else
        ZipProxy::uncomplessDir(archive.string(), target.string(), {"assets/data"}, OnEnd(seen),
                                OnError(seen));
    // Has to happen before returning, as the callbacks refer to the local "seen".
    Deliver();
    EXPECT_EQ(seen.errors, 0);
    return seen.ends == 1 && std::holds_alternative<ZipFailure>(seen.value);
}

// Restores the process-wide caps however a test ends.
struct LimitsScope {
    // Copied when the scope is created, so the scope must come before the line that lowers a cap.
    ZipLimits saved = ZipLimits::Current();
    ~LimitsScope() { ZipLimits::Current() = saved; }
};

// A linear congruential generator with a fixed seed, so the bytes are the same on each run. It
// takes the top byte because the low bits of such a generator repeat after short periods, and
// regular data would compress. Unsigned overflow wraps by definition and is part of the
// recurrence.
std::string Random(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

TEST_F(ZipJobs, EveryExtractionRefusesAnEntryPastASizeRatioOrDiskBound) {
    support::ExpectWarnings(17);
    const std::vector<FixtureEntry> small = {{"assets/data/system.json", "sys"}};
    MakeBomb(dir / "ratio.zip", small, "assets/data/bomb.bin", std::uint64_t{12} << 20);
    auto big = small;
    // Noise keeps its size when compressed, so this entry can exceed the 2 MiB size cap without
    // also being a case of extreme compression.
    big.push_back({"assets/data/big.bin", Random(3 << 20)});  // does not deflate
    MakeZip(dir / "big.zip", big);
    auto lie = small;
    lie.push_back({"assets/data/lie.bin", Random(64 << 10)});
    MakeZip(dir / "lie.zip", lie);
    // The archive now claims 1000 bytes for an entry that holds 65,536. Its case lowers no cap, so
    // the refusal has to come from the data exceeding the claim.
    UnderstateSize(dir / "lie.zip", "assets/data/lie.bin", 1000);
    struct Case {
        const char* what;
        fs::path archive;
        std::function<void(ZipLimits&)> lower;
        // False in the disk case alone: no disk can have UINT64_MAX bytes to spare, so even the
        // three-byte file is refused. The other bounds concern one entry and leave its neighbour
        // alone.
        bool smallWritten;
    } cases[] = {
        {"expands past the ratio", dir / "ratio.zip", [](ZipLimits& l) { l.ratioFloor = 1 << 20; },
         true},
        {"larger than an asset may be", dir / "big.zip",
         [](ZipLimits& l) { l.maxEntrySize = 2 << 20; }, true},
        {"more than the disk may spare", dir / "big.zip",
         [](ZipLimits& l) { l.minFreeSpace = UINT64_MAX; }, false},
        {"more than it claims", dir / "lie.zip", [](ZipLimits&) {}, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        for (Path path : {Path::ExtractAll, Path::Prefixes, Path::SyncFile, Path::SyncBytes}) {
            SCOPED_TRACE(std::string(c.what) + ", path " + std::to_string(int(path)));
            // Declared inside the inner loop, so the caps are back to their former values before
            // the next path runs.
            LimitsScope scope;
            c.lower(ZipLimits::Current());
            // A new folder for each run, so files from an earlier path can't satisfy or spoil the
            // checks.
            const fs::path target = dir / ("t" + std::to_string(run++));
            EXPECT_TRUE(ExtractsPartially(path, c.archive, target));
            // Prefix extraction drops the leading "assets/", so its files lie one level higher
            // than those of the other paths.
            const fs::path data = path == Path::Prefixes ? target / "data" : target / "assets/data";
            EXPECT_EQ(fs::exists(data / "system.json"), c.smallWritten);
            EXPECT_FALSE(fs::exists(data / "bomb.bin"));
            EXPECT_FALSE(fs::exists(data / "big.bin"));
            EXPECT_FALSE(fs::exists(data / "lie.bin"));
            // Nothing is left of a refused entry, not even its temporary.
            for (const auto& e : fs::recursive_directory_iterator(target))
                EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos);
        }
    }
}

TEST_F(ZipJobs, HalfAMebibyteDeclaringHalfAGibibyteIsRefusedByTheDefaultCaps) {
    // No cap is changed in this test. The entry unpacks to 536,870,912 bytes from an archive of
    // under 1,048,576, an expansion of more than 512 times.
    support::ExpectWarnings(1);
    MakeBomb(dir / "bomb.zip", {{"assets/data/system.json", "sys"}}, "assets/data/bomb.bin",
             std::uint64_t{512} << 20);
    ASSERT_LT(fs::file_size(dir / "bomb.zip"), std::uintmax_t{1} << 20);
    EXPECT_TRUE(ExtractsPartially(Path::ExtractAll, dir / "bomb.zip", dir / "t"));
    EXPECT_EQ(ReadText(dir / "t/assets/data/system.json"), "sys");
    EXPECT_FALSE(fs::exists(dir / "t/assets/data/bomb.bin"));
}

TEST_F(ZipJobs, NamesTooDeepOrTooLongForTheSystemAreMissingFiles) {
    support::ExpectWarnings(7);
    std::string deep = "assets/data";
    // Adds 40 folders to the two at the start, 42 levels in all, while each name and the whole
    // path stay short. This isolates the depth rule from the length rules.
    for (int i = 0; i < 40; ++i) deep += "/d";
    std::string longPath = "assets/data";
    // Each part has 250 characters, which Linux file systems accept, but the path comes to 11 + 20
    // × 251 = 5031 and passes the 4096-byte path limit. The 305-byte file name in the archive
    // covers the opposite case, where a single part is over the usual 255.
    for (int i = 0; i < 20; ++i) longPath += "/" + std::string(250, 'p');
    MakeZip(dir / "deep.zip", {
                                  {"assets/data/system.json", "sys"},
                                  {"assets/data/a/b/c/fine.json", "fine"},
                                  {deep + "/x.json", "deep"},
                                  {deep + "/", ""},
                                  {"assets/data/" + std::string(300, 'n') + ".json", "long"},
                                  {longPath + "/y.json", "long"},
                              });
    int run = 0;
    for (Path path : {Path::ExtractAll, Path::Prefixes, Path::SyncFile, Path::SyncBytes}) {
        SCOPED_TRACE("path " + std::to_string(int(path)));
        const fs::path target = dir / ("t" + std::to_string(run++));
        EXPECT_TRUE(ExtractsPartially(path, dir / "deep.zip", target));
        const fs::path data = path == Path::Prefixes ? target / "data" : target / "assets/data";
        EXPECT_EQ(ReadText(data / "system.json"), "sys");
        EXPECT_EQ(ReadText(data / "a/b/c/fine.json"), "fine");
        // Depth counts from 0 for entries directly in the target, so "assets/data/a/b/c/fine.json"
        // is at 5. The bound of 6 leaves room for that and still catches a chain of folders left
        // by a refused deep entry.
        std::size_t deepest = 0;
        for (auto it = fs::recursive_directory_iterator(target);
             it != fs::recursive_directory_iterator(); ++it)
            deepest = std::max<std::size_t>(deepest, it.depth());
        EXPECT_LE(deepest, 6u);
    }
}

}  // namespace
