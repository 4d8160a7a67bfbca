/*
 * Checks a settings store that takes its values from a JSON file and falls back on the default
 * each caller passes. The tests write the file by hand or through the store, then build a new
 * Settings on the same path to see what it holds. The log is caught in a string shared across the
 * file, so a test can search it for the secret afterwards.
 */
#include "engine/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "support/ExpectedWarnings.h"

namespace {

namespace fs = std::filesystem;

std::string logged;
void Capture(std::string_view line) {
    logged += line;
    logged += '\n';
}

// Emptying the folder first keeps a settings.json from an earlier run out of the test.
fs::path FreshFolder(const std::string& name) {
    fs::path p = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "settings" / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(Settings, DefaultsFromCallersAndValuesFromTheFile) {
    fs::path file = FreshFolder("defaults") / "settings.json";
    engine::Settings none(file);
    EXPECT_EQ(none.GetString("WebBase", "https://example.invalid"), "https://example.invalid");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next Settings reads it.
    std::ofstream(file) << R"({"WebBase": "https://mirror.example", "Port": 8080})";
    engine::Settings some(file);
    EXPECT_EQ(some.GetString("WebBase", "x"), "https://mirror.example");
    EXPECT_EQ(some.GetInt("Port", 1), 8080);
    // Port holds a number, so asking for it as a string gives the default, not "8080".
    EXPECT_EQ(some.GetString("Port", "d"), "d");
}

TEST(Settings, WrittenOwnerOnlyAndNeverLogged) {
    support::ExpectWarnings(1);
    logged.clear();
    engine::Log::SetEnabled(true);
    engine::Log::SetSink(&Capture);
    fs::path folder = FreshFolder("secret");
    fs::path file = folder / "settings.json";
    {
        engine::Settings s(file);
        ASSERT_TRUE(s.SetString("ZipPassword", "hunter2-secret").ok());
    }
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits; 0600 is read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(engine::Settings(file).GetString("ZipPassword", ""), "hunter2-secret");

    // A damaged file is reported by path only, and not written over.
    std::ofstream(file) << R"({"ZipPassword": "hunter2-secret", oops)";
    engine::Settings damaged(file);
    EXPECT_FALSE(damaged.LoadStatus().ok());
    EXPECT_EQ(damaged.GetString("ZipPassword", "default"), "default");
    EXPECT_FALSE(damaged.SetString("Other", "v").ok());
    EXPECT_EQ(engine::AtomicFile::Read(file).value_or(""),
              R"({"ZipPassword": "hunter2-secret", oops)");
    engine::Log::SetSink(nullptr);
    engine::Log::SetEnabled(false);
    // Proves that something was logged, so the next check cannot pass on an empty log.
    EXPECT_NE(logged.find("settings"), std::string::npos);
    EXPECT_EQ(logged.find("hunter2"), std::string::npos) << logged;
}

}  // namespace
