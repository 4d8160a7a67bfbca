/*
 * Writes a settings file for each case, hands it to ConfigSettings and reads the outcome back from
 * Config, ZipLimits and DownloadManager. Apply puts accepted values in place of the defaults; a
 * refused value leaves the default and is logged by its key. Install also takes over the engine's
 * folders and product details and connects Config to the stored preferences. The targets are
 * shared by the whole process, so the tests reset them, and a log sink collects the messages.
 */
#include "services/util/ConfigSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/Config.h"
#include "engine/AppServices.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "services/web/DownloadManager.h"
#include "services/zip/ZipArchive.h"
#include "support/ExpectedWarnings.h"

namespace {

namespace fs = std::filesystem;

// Holds the log lines since the last clear; it lives outside the fixture because Capture is a free
// function and could not reach a member.
std::string logged;
void Capture(std::string_view line) {
    logged += line;
    logged += '\n';
}

// Gives each name a folder of its own and empties it first, so nothing from an earlier run is
// read; using a name again deletes its previous file. Empty content writes no file, so the
// returned path then points at nothing, which is how the cases without settings are made. The
// temporary stream closes at the end of its statement, so the text is written before the path is
// returned.
fs::path SettingsFile(const std::string& name, const std::string& content) {
    fs::path folder = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "config-settings" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::path file = folder / "settings.json";
    if (!content.empty()) std::ofstream(file) << content;
    return file;
}

struct ConfigSettingsTest : ::testing::Test {
    void SetUp() override {
        Config::Reset();
        logged.clear();
        engine::Log::SetEnabled(true);
        engine::Log::SetSink(&Capture);
    }
    // The sink and the enabled flag are global, so both are undone here and later tests do not log
    // into this file's string.
    void TearDown() override {
        engine::Log::SetSink(nullptr);
        engine::Log::SetEnabled(false);
        Config::Reset();
    }
};

TEST_F(ConfigSettingsTest, FileValuesReplaceTheDefaultsAndMissingKeysKeepThem) {
    // One warning for each refused value: three bad heads, an empty hard and a numeric hard.
    support::ExpectWarnings(5);
    const Config::Settings defaults;
    struct Case {
        const char* name;
        std::string content;
        std::string url, hard;
        std::array<unsigned char, 4> head;
    };
    // A head is read as pairs of hexadecimal digits, one per byte: "504b0a0b" gives 0x50, 0x4B,
    // 0x0A, 0x0B. "504B" gives only two of the four bytes and is refused.
    const Case cases[] = {
        {"none", "", defaults.RootURL, defaults.hard, defaults.head},
        {"all",
         R"({"RootURL":"https://games.example","hard":"s3cr3t-pass","head":"504b0a0b"})",
         "https://games.example",
         "s3cr3t-pass",
         {0x50, 0x4B, 0x0A, 0x0B}},
        {"some", R"({"hard":"only-this1"})", defaults.RootURL, "only-this1", defaults.head},
        // A header that the reader could not restore, or not hexadecimal, is refused.
        {"bad-head", R"({"head":"12345678"})", defaults.RootURL, defaults.hard, defaults.head},
        {"short-head", R"({"head":"504B"})", defaults.RootURL, defaults.hard, defaults.head},
        {"word-head", R"({"head":"504BZZZZ"})", defaults.RootURL, defaults.hard, defaults.head},
        {"empty-hard", R"({"hard":""})", defaults.RootURL, defaults.hard, defaults.head},
        {"number-hard", R"({"hard":12})", defaults.RootURL, defaults.hard, defaults.head},
    };
    for (const Case& c : cases) {
        // Without this, a key missing from the file would show the value of the case before
        // instead of the default.
        Config::Reset();
        engine::Settings settings(SettingsFile(c.name, c.content));
        ConfigSettings::Apply(settings);
        EXPECT_EQ(Config::RootURL(), c.url) << c.name;
        // The update address is built from the root, so replacing RootURL must move it too.
        EXPECT_EQ(Config::UpdateURL(), c.url + "/version") << c.name;
        EXPECT_EQ(Config::hard(), c.hard) << c.name;
        EXPECT_EQ(Config::head(), c.head) << c.name;
    }
}

TEST_F(ConfigSettingsTest, RefusedValuesAreReportedWithoutTheirText) {
    support::ExpectWarnings(2);
    // Both values are refused, one for being empty and one for not being hexadecimal. The refused
    // head and the accepted hard below share the text "hunter2", so a single search of the log
    // covers both.
    engine::Settings settings(SettingsFile("logged", R"({"hard":"","head":"hunter2x"})"));
    ConfigSettings::Apply(settings);
    engine::Settings good(SettingsFile("logged-good", R"({"hard":"hunter2-pw"})"));
    ConfigSettings::Apply(good);
    EXPECT_EQ(Config::hard(), "hunter2-pw");
    EXPECT_NE(logged.find("\"head\""), std::string::npos) << logged;
    EXPECT_NE(logged.find("\"hard\""), std::string::npos) << logged;
    EXPECT_EQ(logged.find("hunter2"), std::string::npos) << logged;
}

TEST_F(ConfigSettingsTest, ArchiveAndDownloadLimitsComeFromTheFile) {
    // All four come from "limits-bad", one for each of its keys.
    support::ExpectWarnings(4);
    struct Case {
        const char* name;
        std::string content;
        std::uint64_t entryMax, ratioMax, keepFree;
        long imageMs;
        std::uint64_t updateRate;
        bool warned;
    };
    const ZipLimits zip;
    const auto image = DownloadManager::DefaultRequestOptions(DownloadUse::Image);
    const auto update = DownloadManager::DefaultRequestOptions(DownloadUse::Update);
    // The file's units are converted: 32 MiB become 32 << 20 = 33554432 bytes and 9 seconds become
    // 9000 ms. Zero is accepted for zipKeepFreeMiB but refused for zipEntryMaxMiB.
    const Case cases[] = {
        {"limits-none", "", zip.maxEntrySize, zip.maxRatio, zip.minFreeSpace, image.totalTimeoutMs,
         update.minAverageBytesPerSecond, false},
        {"limits-set",
         R"({"zipEntryMaxMiB":32,"zipRatioMax":50,"zipKeepFreeMiB":0,)"
         R"("imageDownloadSeconds":9,"updateDownloadMinBytesPerSecond":100})",
         32u << 20, 50, 0, 9000, 100, false},
        // Out of range or not whole numbers: the default stays and the key is named.
        {"limits-bad",
         R"({"zipEntryMaxMiB":0,"zipRatioMax":"many","imageDownloadSeconds":-1,)"
         R"("updateDownloadMinBytesPerSecond":1.5})",
         zip.maxEntrySize, zip.maxRatio, zip.minFreeSpace, image.totalTimeoutMs,
         update.minAverageBytesPerSecond, true},
    };
    // The limits are not reset between cases, yet "limits-bad" expects the defaults right after
    // "limits-set", so Apply has to start from the defaults each time.
    for (const Case& c : cases) {
        logged.clear();
        engine::Settings settings(SettingsFile(c.name, c.content));
        ConfigSettings::Apply(settings);
        EXPECT_EQ(ZipLimits::Current().maxEntrySize, c.entryMax) << c.name;
        EXPECT_EQ(ZipLimits::Current().maxRatio, c.ratioMax) << c.name;
        EXPECT_EQ(ZipLimits::Current().minFreeSpace, c.keepFree) << c.name;
        EXPECT_EQ(DownloadManager::RequestOptions(DownloadUse::Image).totalTimeoutMs, c.imageMs)
            << c.name;
        EXPECT_EQ(DownloadManager::RequestOptions(DownloadUse::Update).minAverageBytesPerSecond,
                  c.updateRate)
            << c.name;
        EXPECT_EQ(logged.find("\"zipEntryMaxMiB\"") != std::string::npos, c.warned) << logged;
        EXPECT_EQ(logged.find("\"imageDownloadSeconds\"") != std::string::npos, c.warned) << logged;
    }
    // Current() gives access to the limits themselves, so assigning a fresh ZipLimits restores the
    // defaults for later tests.
    ZipLimits::Current() = ZipLimits{};
    DownloadManager::ResetRequestOptions();
}

TEST_F(ConfigSettingsTest, InstallTakesTheEnginesFoldersProductAndStoredPreferences) {
    // Only the emptied folder is needed here. The settings file below uses another name, so
    // creating it does not clear this folder.
    fs::path folder = SettingsFile("install", "").parent_path();
    // Has to come before Install, which takes its paths from this root.
    engine::Paths::SetRootFolder(folder / "root");
    {
        // The block ends the life of these preferences before the same file is opened again below;
        // Config is reset while they still exist.
        engine::Preferences preferences(folder / "preferences.json");
        engine::Settings settings(SettingsFile("install-settings", R"({"hard":"from-file1"})"));
        ConfigSettings::Install(preferences, settings);
        EXPECT_EQ(Config::RootPath(), (folder / "root").string() + "/");
        EXPECT_EQ(Config::ProjectListPath(), (folder / "root" / "projectlist.json").string());
        EXPECT_EQ(Config::SaveLibFolder(), engine::Paths::DataFolder().string() + "/save/");
        EXPECT_EQ(Config::Version(), engine::ProductVersion());
        EXPECT_EQ(Config::AppName(), engine::ProductName());
        EXPECT_EQ(Config::hard(), "from-file1");
        // Nothing has been stored in the emptied folder yet, so these two are the fallback values.
        EXPECT_EQ(Config::Notice(), "0.0.0");
        EXPECT_EQ(Config::Backup(), 1);
        Config::SetNotice("1.4.2");
        Config::SetBackup(0);
        Config::Reset();
    }
    engine::Paths::SetRootFolder(std::nullopt);
    // Kept in the preference file for the next run.
    engine::Preferences again(folder / "preferences.json");
    // The fallbacks differ from the expected values, so a key that was never written would fail
    // the test.
    EXPECT_EQ(again.GetString("notice", ""), "1.4.2");
    EXPECT_EQ(again.GetInt("Backup", 1), 0);
}

}  // namespace
