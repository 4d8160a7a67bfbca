#include "engine/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
    fs::path p = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "atomic" / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// The scratch writer skips only the flushes: it replaces files just as whole.
TEST(AtomicFile, WritesWholeFilesIntoNewFoldersAndReplacesOldOnes) {
    using Writer = engine::Status (*)(const fs::path&, std::string_view, unsigned);
    const std::pair<const char*, Writer> writers[] = {
        {"write", &engine::AtomicFile::Write}, {"scratch", &engine::AtomicFile::WriteScratch}};
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        fs::path file = FreshFolder(name) / "a" / "b" / "data.json";
        ASSERT_TRUE(write(file, "first, and longer", 0644).ok());
        ASSERT_TRUE(write(file, std::string("se\0cond", 7), 0600).ok());
        EXPECT_EQ(engine::AtomicFile::Read(file).value_or(""), std::string("se\0cond", 7));
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(
            std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
            << "no temporary is left behind";
    }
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

// The number of a process that has ended.
long EndedPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A name that is a pipe, a socket or a device (or a link to one) is not
// replaced by the rename; a link to a regular file still is, as before.
TEST(AtomicFile, OnlyARegularFileOrANewOneIsReplaced) {
    fs::path folder = FreshFolder("special");
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    fs::create_symlink(pipe, folder / "to-pipe");
    std::ofstream(folder / "plain") << "x";
    fs::create_symlink(folder / "plain", folder / "to-plain");
    for (const char* name : {"pipe", "to-pipe"}) {
        SCOPED_TRACE(name);
        const engine::Status s = engine::AtomicFile::Write(folder / name, "png");
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.message().find("not a regular file"), std::string::npos) << s.message();
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "to-pipe")));
    EXPECT_TRUE(engine::AtomicFile::Write(folder / "to-plain", "y").ok());
    EXPECT_TRUE(engine::AtomicFile::Write(folder / "new", "z").ok());
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{"new", "pipe", "plain", "to-pipe", "to-plain"}));
}

// A writer killed half-way leaves its temporary; the next run's first write or
// read of that folder removes it, and only what is surely ours and abandoned.
TEST(AtomicFile, AFoldersFirstWriteOrReadRemovesAbandonedTemporariesOnly) {
    const std::string dead = std::to_string(EndedPid());
    const std::string self = std::to_string(getpid());
    const std::string parent = std::to_string(getppid());
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {"map0.json." + dead + ".7.tmp", true},         // this writer's naming
        {"map0.json.tmp" + dead + "-0", true},          // the data layer's earlier naming
        {"system.json." + self + ".999999.tmp", true},  // our number, but no write of ours
        {"items.json." + parent + ".1.tmp", false},     // a live process may still write it
        {"map0.json.tmp", false},
        {"notes." + dead + ".tmp", false},
        {"notes." + dead + ".1.tmpx", false},
        {"version.1.5", false},
    };
    for (bool byRead : {false, true}) {
        SCOPED_TRACE(byRead ? "read" : "write");
        const fs::path folder = FreshFolder(byRead ? "sweep-read" : "sweep-write");
        std::vector<std::string> kept = {"data.json"};
        std::ofstream(folder / "data.json") << "{}";
        for (const auto& c : cases) {
            std::ofstream(folder / c.name) << "part";
            if (!c.removed) kept.push_back(c.name);
        }
        fs::create_directory(folder / ("d.json." + dead + ".1.tmp"));  // a folder is no temporary
        kept.push_back("d.json." + dead + ".1.tmp");
        if (byRead)
            EXPECT_TRUE(engine::AtomicFile::Read(folder / "data.json"));
        else
            EXPECT_TRUE(engine::AtomicFile::Write(folder / "data.json", "{}").ok());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(Names(folder), kept);
    }
}

}  // namespace
