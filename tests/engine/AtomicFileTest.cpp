#include "engine/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
    fs::path p = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "atomic" / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(AtomicFile, WritesWholeFilesIntoNewFoldersAndReplacesOldOnes) {
    fs::path file = FreshFolder("write") / "a" / "b" / "data.json";
    ASSERT_TRUE(engine::AtomicFile::Write(file, "first, and longer").ok());
    ASSERT_TRUE(engine::AtomicFile::Write(file, std::string("se\0cond", 7), 0600).ok());
    EXPECT_EQ(engine::AtomicFile::Read(file).value_or(""), std::string("se\0cond", 7));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1)
        << "no temporary is left behind";
}

TEST(AtomicFile, FailuresAreReportedAndTouchNothing) {
    fs::path folder = FreshFolder("fail");
    std::ofstream(folder / "plain") << "x";
    // The folder to write into is a file.
    engine::Status s = engine::AtomicFile::Write(folder / "plain" / "data.json", "y");
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("plain"), std::string::npos) << s.message();
    // The target is a folder: the rename fails, the folder stays.
    fs::create_directories(folder / "dir" / "inside");
    EXPECT_FALSE(engine::AtomicFile::Write(folder / "dir", "z").ok());
    EXPECT_TRUE(fs::is_directory(folder / "dir" / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_FALSE(engine::AtomicFile::Read(folder / "missing").has_value());
    EXPECT_FALSE(engine::AtomicFile::Read(folder / "dir").has_value());
}

}  // namespace
