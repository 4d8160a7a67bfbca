/*
 * Checks that preferences survive a reload with their types, and that neither a damaged file nor a
 * failed write loses data. Each test works in a folder of its own under the test output directory.
 * Values are written through one Preferences object and read back through a second one on the same
 * file, so the checks cover the disk and not just memory.
 */
#include "engine/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/AtomicFile.h"
#include "support/ExpectedWarnings.h"
#include "support/FileSizeLimit.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;

// Empties the folder first, so files from an earlier run cannot affect the result. Two tests must
// not share a name, or one would delete the other's files.
fs::path FreshFolder(const std::string& name) {
    fs::path p = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "prefs" / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string Slurp(const fs::path& p) {
    // A file that cannot be read gives a marker text, so a comparison fails with a readable
    // message.
    return engine::AtomicFile::Read(p).value_or("<missing>");
}

TEST(Preferences, RoundTripKeepsTypes) {
    // The folder "sub" does not exist yet, so the first write has to create it.
    fs::path file = FreshFolder("roundtrip") / "sub" / "preferences.json";
    {
        Preferences prefs(file);
        EXPECT_TRUE(prefs.LoadStatus().ok()) << "a missing file is an empty store";
        EXPECT_EQ(prefs.GetString("notice", "0.0.0"), "0.0.0");
        EXPECT_EQ(prefs.GetInt("Backup", 1), 1);
        ASSERT_TRUE(prefs.SetInt("Backup", 0).ok());
        ASSERT_TRUE(prefs.SetInt("setting", 7).ok());
        ASSERT_TRUE(prefs.SetFloat("volume", 2.0f).ok());
        ASSERT_TRUE(prefs.SetString("notice", "1.2.3 \"quoted\" 中文").ok());
        ASSERT_TRUE(prefs.SetInt("gone", 5).ok());
        ASSERT_TRUE(prefs.DeleteKey("gone").ok());
    }
    Preferences again(file);
    EXPECT_EQ(again.GetInt("Backup", 1), 0);
    EXPECT_EQ(again.GetInt("setting", 0), 7);
    EXPECT_FLOAT_EQ(again.GetFloat("volume", 0), 2.0f);
    // 2.0 is a whole number, yet it must still read as a float after the reload, so the file has
    // to keep the type along with the value.
    EXPECT_EQ(again.GetInt("volume", -1), -1) << "a float is not an int";
    EXPECT_EQ(again.GetString("notice"), "1.2.3 \"quoted\" 中文");
    EXPECT_EQ(again.GetInt("notice", -1), -1) << "a text is not an int";
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_FLOAT_EQ(again.GetFloat("setting", 0), 7.0f) << "an int reads as a float";
    ASSERT_TRUE(again.DeleteAll().ok());
    // A new object loads the file again, which shows that DeleteAll reached the disk.
    EXPECT_FALSE(Preferences(file).HasKey("Backup"));
}

TEST(Preferences, DamagedFileIsMovedAsideNotLost) {
    support::ExpectWarnings(1);
    fs::path folder = FreshFolder("damaged");
    fs::path file = folder / "preferences.json";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Preferences opens it.
    std::ofstream(file) << "{\"Backup\": 1,";  // cut short
    Preferences prefs(file);
    EXPECT_FALSE(prefs.LoadStatus().ok());
    EXPECT_EQ(prefs.GetInt("Backup", 5), 5);
    EXPECT_EQ(Slurp(folder / "preferences.json.damaged"), "{\"Backup\": 1,");
    // The store must stay usable after the damage: this write creates a good file that loads again
    // on the next line.
    ASSERT_TRUE(prefs.SetInt("Backup", 0).ok());
    EXPECT_EQ(Preferences(file).GetInt("Backup", 5), 0);
}

// A write that fails halfway (here: the file size limit) must leave the old
// file whole, report the failure, keep memory equal to the disk and leave no
// temporary behind.
TEST(Preferences, FailedWriteKeepsTheOldFile) {
    support::ExpectWarnings(1);
    fs::path folder = FreshFolder("failed-write");
    fs::path file = folder / "preferences.json";
    Preferences prefs(file);
    ASSERT_TRUE(prefs.SetString("notice", "1.0.0").ok());
    std::string before = Slurp(file);

    // The limit covers just the call inside the lambda. The 4096-character value cannot fit in 64
    // bytes, so the write is sure to fail.
    engine::Status s = testsupport::WithFileSizeLimit(
        64, [&] { return prefs.SetString("notice", std::string(4096, 'x')); });

    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.message().empty());
    EXPECT_EQ(Slurp(file), before);
    EXPECT_EQ(prefs.GetString("notice"), "1.0.0") << "memory matches the disk after a failure";
    std::set<std::string> names;
    // Listing the whole folder finds a leftover temporary whatever its name is.
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"preferences.json"});
}

TEST(Preferences, DeviceIdIsStableAcrossReloadsAndDiffersBetweenInstalls) {
    fs::path a = FreshFolder("device-a") / "preferences.json";
    fs::path b = FreshFolder("device-b") / "preferences.json";
    std::string id;
    {
        Preferences prefs(a);
        id = engine::DeviceId(prefs);
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(engine::DeviceId(prefs), id);
    }
    Preferences reloaded(a);
    // The id has to come from the file here, since this is a new object. DeviceId therefore stores
    // the id it makes on first use.
    EXPECT_EQ(engine::DeviceId(reloaded), id);
    Preferences other(b);
    EXPECT_NE(engine::DeviceId(other), id);
}

}  // namespace
