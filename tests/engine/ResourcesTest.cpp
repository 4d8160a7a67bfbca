/*
 * Checks that resources are found by name inside one folder and that names leading out of it are
 * refused. The fixture builds a small asset tree for each test, with a file just outside it as
 * bait, and points the process-wide resource folder there. TearDown clears that setting, so the
 * normal folder search applies again afterwards.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder of each test's own: ctest runs the tests of this fixture side by side.
        folder = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "resources" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() / "assets";
        // Removes the parent and not just "assets", because secret.txt lies beside that folder.
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder / "UI");
        std::ofstream(folder / "English.txt") << "\xEF\xBB\xBFhello";
        // Binary mode and the explicit length of 3 keep the bytes exact: without the length, the
        // leading zero byte would end the string at once.
        std::ofstream(folder / "UI" / "pack.bytes", std::ios::binary)
            << std::string("\x00\x01\xff", 3);
        // This file really exists, so a read through "../secret.txt" fails because the name is
        // refused and not because nothing is there.
        std::ofstream(folder.parent_path() / "secret.txt") << "outside";
        engine::Resources::SetFolder(folder);
    }
    void TearDown() override { engine::Resources::SetFolder(std::nullopt); }
    fs::path folder;
};

TEST_F(ResourcesTest, TextAndBytesByNameWithOrWithoutExtension) {
    EXPECT_EQ(engine::Resources::ReadText("English").value_or("?"), "hello")
        << "found through its extension, byte-order mark dropped";
    EXPECT_EQ(engine::Resources::ReadText("English.txt").value_or("?"), "hello");
    auto bytes = engine::Resources::ReadBytes("UI/pack");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0x00, 0x01, 0xff}));
    EXPECT_FALSE(engine::Resources::ReadText("Missing").has_value());
    EXPECT_FALSE(engine::Resources::ReadText("UI").has_value()) << "a folder is not a resource";
}

TEST_F(ResourcesTest, NamesThatLeaveTheFolderAreRefused) {
    // "UI/../../secret.txt" goes down one folder and up two, which ends at the bait file. The
    // backslash form must be refused as well, although Linux treats a backslash as an ordinary
    // character.
    for (const char* name : {"../secret", "../secret.txt", "UI/../../secret.txt", "/etc/passwd",
                             "..", "UI\\..\\..\\secret.txt", ""}) {
        EXPECT_FALSE(engine::Resources::IsSafeName(name)) << name;
        EXPECT_FALSE(engine::Resources::ReadText(name).has_value()) << name;
    }
    EXPECT_TRUE(engine::Resources::IsSafeName("UI/EventEditor/package.json"));
    // Two dots within a longer name are not a step up.
    EXPECT_TRUE(engine::Resources::IsSafeName("a..b"));
}

TEST(ResourcesSearch, FallsBackToTheSourceTreeAssets) {
    engine::Resources::SetFolder(std::nullopt);
    EXPECT_FALSE(engine::Resources::Folder().empty());
}

}  // namespace
