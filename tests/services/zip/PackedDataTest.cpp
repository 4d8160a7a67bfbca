/*
 * Packs a few small JSON files into one archive with a custom four-byte header, then checks how
 * loading it fills the in-memory data store or ends in a failure. A load has two stages: workers
 * do the background part, and a later app frame runs the finish or failure action. Tests therefore
 * start a load, wait for the workers, then step the app, and look at the results last.
 * Configuration, stored data and size limits are process-wide, so they are put back after use.
 */
#include "services/zip/PackedData.h"

#include <gtest/gtest.h>

#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/android/PluginBus.h"
#include "services/bridges/FileOperate.h"
#include "services/bridges/desktop/DesktopFilePlugin.h"
#include "services/zip/ZipArchive.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"

namespace {

using namespace testsupport;

std::string Bytes(const fs::path& p) {
    return ReadText(p);
}

// Gives the tests a scratch folder with the source files under "data", a separate asset folder
// that plays the installed package, and a running app with a scene. No archive exists until a test
// calls Publish or writes "data.byte" itself.
class PackedGameData : public ::testing::Test {
  protected:
    void SetUp() override {
        Config::Reset();
        DataManager::Reset();
        FileOperate::ResetForTests();
        dir = ScratchDir();
        assets = dir / "assets";
        WriteText(dir / "data" / "system.json", R"({"gameName":"角色"})");
        WriteText(dir / "data" / "map0.json", std::string(20000, 'm'));
        WriteText(dir / "data" / "mapinfos.json", "[]");
        // The plain file beside the archive must not be read once the archive is.
        WriteText(assets / "data" / "version.json", R"({"version":"1.5"})");
        engine::Resources::SetFolder(assets);
        app = std::make_unique<engine::App>();
        // Fixes a frame at half a second, so a test can count time in frames: Step(5) is 2.5 s.
        app->GetClock().SetFixedFrameTime(0.5);
        scene = std::make_unique<engine::Scene>();
        FileOperate::ServeDataAssets();
        Config::isGame = true;
        Config::ProjectPath = "";
    }
    // Waiting for the workers comes first, so that no load is still running while the app and the
    // shared state under it are taken down. The message sink is cleared because a test may have
    // installed a lambda that refers to its own local variables.
    void TearDown() override {
        PackedData::WaitForWorkers();
        PackedData::SetMessageSink(nullptr);
        scene.reset();
        app.reset();
        engine::Resources::SetFolder(std::nullopt);
        DataHooks::Reset();
        DataManager::Reset();
        Config::Reset();
        FileOperate::ResetForTests();
        engine::android::PluginBus::Clear();
    }
    // Pack returns a value that tests true on failure, hence the ASSERT_FALSE around a call that
    // must succeed.
    void Publish() {
        ASSERT_FALSE(PackedData::Pack(
            {(dir / "data" / "system.json").string(), (dir / "data" / "map0.json").string(),
             (dir / "data" / "mapinfos.json").string()},
            (assets / "data.byte").string()));
    }
    fs::path dir, assets;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::Scene> scene;
};

TEST_F(PackedGameData, RoundTripIntoTheDataReads) {
    Publish();
    auto bytes = Bytes(assets / "data.byte");
    const auto head = Config::head();
    ASSERT_GT(bytes.size(), 4u);
    // The first four bytes on disk must be the configured header, which shows that Pack wrote it
    // and that the load below copes with it.
    EXPECT_EQ(bytes.substr(0, 4), std::string(head.begin(), head.end()));

    bool finished = false;
    std::vector<std::string> failures;
    PackedData::LoadData(
        "data.byte", [&] { finished = true; },
        [&](const std::string& m) { failures.push_back(m); });
    // Waiting completes the background stage only; the callback stays queued until the app runs a
    // frame.
    PackedData::WaitForWorkers();
    EXPECT_FALSE(finished) << "the finish action runs on the main thread, in a frame";
    app->Frame();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(DataManager::ReadAllText("/data/system.json"), R"({"gameName":"角色"})");
    EXPECT_EQ(DataManager::ReadAllText("/data/map0.json"), std::string(20000, 'm'));
    EXPECT_EQ(DataManager::ReadAllText("/data/version.json"), std::nullopt)
        << "once unpacked, the package's plain data files are not read";
}

TEST_F(PackedGameData, UnreadableOrDamagedDataEndsInTheFailureAction) {
    support::ExpectWarnings(4);
    struct Case {
        std::string name;
        std::string bytes;  // what "data.byte" holds; "-" for no file
    };
    Publish();
    std::string good = Bytes(assets / "data.byte");
    // A zip keeps its central directory at the end, so dropping the second half removes the index
    // of entries.
    std::string cut = good.substr(0, good.size() / 2);
    std::string corrupt = good;
    // XOR with a nonzero value alters each byte it touches, for example 0x00 becomes 0x5A. The
    // range starts at 60, so the header stays intact and the damage lies further in. The size
    // check keeps the loop inside a short archive.
    for (std::size_t i = 60; i < 200 && i < corrupt.size(); ++i) corrupt[i] ^= 0x5A;
    const Case cases[] = {{"missing", "-"},
                          {"not a zip", "hello, this is no archive"},
                          {"cut short", cut},
                          {"corrupt", corrupt}};
    for (const auto& c : cases) {
        // Removing the file first makes the "missing" case real and keeps one case's bytes from
        // reaching the next.
        fs::remove(assets / "data.byte");
        if (c.bytes != "-") WriteText(assets / "data.byte", c.bytes);
        DataManager::Reset();
        bool finished = false;
        std::vector<std::string> failures;
        PackedData::LoadData(
            "data.byte", [&] { finished = true; },
            [&](const std::string& m) { failures.push_back(m); });
        EXPECT_TRUE(failures.empty()) << c.name << ": never inline";
        PackedData::WaitForWorkers();
        app->Step(2);
        EXPECT_FALSE(finished) << c.name;
        // Comparing the whole list checks two things at once: the failure action ran exactly once,
        // and the four kinds of damage give the same message.
        EXPECT_EQ(failures, std::vector<std::string>{"数据文件损坏"}) << c.name;
    }
}

TEST_F(PackedGameData, WithoutAFailureActionTheGameShowsAMessageAndQuits) {
    support::ExpectWarnings(1);
    std::vector<std::string> shown;
    PackedData::SetMessageSink([&](const std::string& m) { shown.push_back(m); });
    PackedData::LoadData("data.byte", [] {});  // no archive at all
    app->Frame();
    EXPECT_EQ(shown, std::vector<std::string>{"数据文件损坏"});
    EXPECT_FALSE(app->QuitRequested()) << "the message stays up for a moment";
    // The message appeared in the frame before. Five frames later 2.5 s have passed and the app
    // must still run; after two more, at 3.5 s, it must have asked to quit. The delay may lie
    // anywhere between those points.
    app->Step(5);  // 2.5 s
    EXPECT_FALSE(app->QuitRequested());
    app->Step(2);
    EXPECT_TRUE(app->QuitRequested());
}

// A game's data files are small: an archive that unpacks past the memory cap
// in all, each entry within its own cap, is damaged data, never held.
TEST_F(PackedGameData, DataPastTheMemoryCapInAllIsDamaged) {
    support::ExpectWarnings(1);
    const ZipLimits saved = ZipLimits::Current();
    // The cap is 1,048,576 bytes. Five entries of 307,200 bytes make 1,536,000 and exceed it,
    // while three make 921,600 and fit, so the sum decides and not the size of one entry.
    ZipLimits::Current().maxPackedTotal = 1 << 20;
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 5; ++i)
        entries.push_back({"map" + std::to_string(i) + ".json", std::string(300 << 10, 'm')});
    MakeZip(dir / "big.zip", entries, Config::hard());
    const std::string big = ReadText(dir / "big.zip");
    // The five-entry archive has already been read into "big", so shrinking the list affects the
    // second archive alone.
    entries.resize(3);  // 900 KiB: within the cap
    MakeZip(dir / "fits.zip", entries, Config::hard());
    EXPECT_TRUE(PackedData::Load(ReadText(dir / "fits.zip"), "/data/", Config::hard()));
    EXPECT_FALSE(PackedData::Load(big, "/data/", Config::hard()));

    WriteText(assets / "data.byte", big);
    bool finished = false;
    std::vector<std::string> failures;
    PackedData::LoadData(
        "data.byte", [&] { finished = true; },
        [&](const std::string& m) { failures.push_back(m); });
    PackedData::WaitForWorkers();
    app->Step(2);
    // Restored after the workers and frames are done, since the load has to run under the lowered
    // cap.
    ZipLimits::Current() = saved;
    EXPECT_FALSE(finished);
    EXPECT_EQ(failures, std::vector<std::string>{"数据文件损坏"});
    // Entries unpacked before the cap was reached must not stay behind as partial content.
    EXPECT_FALSE(DataManager::HasContent());
}

TEST(PackedDataLoad, HeaderFolderAndDuplicateRules) {
    auto dir = ScratchDir();
    MakeZip(dir / "a.zip",
            {{"system.json", "one"},
             {"sub/", ""},
             {"sub/x.json", "x"},
             {"dupe.json", "first"},
             {"dupf.json", "second"}},
            "pw");
    std::string bytes = ReadText(dir / "a.zip");
    // Two entries of one name: rename the second in its local and central headers.
    for (std::size_t at = bytes.find("dupf.json"); at != std::string::npos;
         at = bytes.find("dupf.json", at))
        bytes.replace(at, 9, "dupe.json");
    std::string headed = bytes;
    // Turns the signature 50 4B 03 04 into 50 4B 56 4D. Load must accept the same archive with
    // either start.
    headed[2] = 0x56;
    headed[3] = 0x4D;

    auto plain = PackedData::Load(bytes, "/data/", "pw");
    ASSERT_TRUE(plain) << plain.error();
    auto content = PackedData::Load(headed, "/data/", "pw");
    ASSERT_TRUE(content) << content.error();
    // The folder prefix is put before each name, the folder entry "sub/" yields no key, and of two
    // entries with one name the later wins: "/data/dupe.json" holds "second", not "first".
    EXPECT_EQ(*content, (std::map<std::string, std::string>{{"/data/dupe.json", "second"},
                                                            {"/data/sub/x.json", "x"},
                                                            {"/data/system.json", "one"}}));
    EXPECT_FALSE(PackedData::Load(headed, "/data/", "wrong"));
    EXPECT_FALSE(PackedData::Load(headed.substr(0, 10), "/data/", "pw"));
    std::string ten = "PK\x56\x4D" + std::string(6, '\0');
    EXPECT_FALSE(PackedData::Load(ten, "/data/", "pw")) << "ten bytes are not patched";
}

}  // namespace
