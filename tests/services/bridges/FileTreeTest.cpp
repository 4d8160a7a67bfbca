/*
 * Checks that deleting and copying folder trees works at depths where neither full path names nor
 * one open handle per level would do. The deep tests build 300 nested folders, lower the process's
 * handle limit for the duration of one call, and raise it again before checking. The others cover
 * single files, links, missing paths and merging into a folder that already has content. A canary
 * file outside each tree that holds links shows that links are not followed.
 */
#include "services/bridges/FileTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/ZipTestSupport.h"

namespace {

using namespace testsupport;

// Makes root/d/d/.../d, `levels` deep, through one open folder at a time (the
// full path is far past what the system takes in one name), with a file at
// every level and a symlink to `outside` at the bottom.
void MakeDeepTree(const fs::path& root, int levels, const fs::path& outside) {
    fs::create_directories(root);
    int cur = open(root.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    // A fatal assertion in a helper leaves only the helper, so the calling test goes on and its
    // own checks have to notice an incomplete tree.
    ASSERT_GE(cur, 0);
    for (int i = 0; i < levels; ++i) {
        int f = openat(cur, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(f, 0);
        close(f);
        ASSERT_EQ(mkdirat(cur, "d", 0755), 0);
        int next = openat(cur, "d", O_DIRECTORY | O_RDONLY | O_CLOEXEC);
        ASSERT_GE(next, 0);
        // The parent is closed as soon as its child is open, so building needs two folder handles
        // at most, whatever the depth.
        close(cur);
        cur = next;
    }
    ASSERT_EQ(symlinkat(outside.c_str(), cur, "link"), 0);
    close(cur);
}

// The count includes the handle that the iterator itself holds on the listed folder, so it is one
// higher than the number in use outside this function.
std::size_t OpenHandles() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(FileTreeDelete, ATreeDeeperThanTheHandleLimitGoesAndLinksAreNotFollowed) {
    const auto dir = ScratchDir();
    // A tree left by an earlier failed run is past what the scratch folder's
    // own clean-up can walk.
    FileTree::Delete((dir / "tree").string(), nullptr);
    const fs::path outside = dir / "outside";
    WriteText(outside / "canary.txt", "alive");
    MakeDeepTree(dir / "tree", 300, outside);
    // Far fewer handles than levels: a walk that keeps one open a level fails.
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    rlimit few = old;
    // Only the soft limit is lowered, which lets the process raise it again without privileges.
    // Sixteen spare handles stand against 300 levels.
    few.rlim_cur = OpenHandles() + 16;
    setrlimit(RLIMIT_NOFILE, &few);
    std::string error;
    const bool deleted = FileTree::Delete((dir / "tree").string(), &error);
    // Restored before any check, because the checks and the test framework may need to open files
    // themselves.
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_TRUE(deleted) << error;
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "tree")));
    EXPECT_EQ(ReadText(outside / "canary.txt"), "alive");
}

// Each of the four paths counts as success and must be gone afterwards: a folder with a link
// inside, a link to a folder, a plain file and a name that never existed. For toplink just the
// link goes, not the folder behind it.
TEST(FileTreeDelete, FilesLinksAndMissingPaths) {
    const auto dir = ScratchDir();
    WriteText(dir / "outside" / "canary.txt", "alive");
    WriteText(dir / "tree" / "a" / "b" / "x.txt", "x");
    WriteText(dir / "tree" / "y.txt", "y");
    fs::create_directories(dir / "tree" / "empty");
    fs::create_directory_symlink(dir / "outside", dir / "tree" / "a" / "linked");
    fs::create_directory_symlink(dir / "outside", dir / "toplink");
    WriteText(dir / "file.txt", "f");
    struct Case {
        fs::path path;
    } cases[] = {{dir / "tree"}, {dir / "toplink"}, {dir / "file.txt"}, {dir / "none"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(FileTree::Delete(c.path.string(), &error)) << c.path << ": " << error;
        EXPECT_FALSE(fs::exists(fs::symlink_status(c.path))) << c.path;
    }
    EXPECT_EQ(ReadText(dir / "outside" / "canary.txt"), "alive");
}

TEST(FileTreeCopy, ATreeDeeperThanTheHandleLimitCopiesWithoutItsLinks) {
    const auto dir = ScratchDir();
    // Both trees may be left from an earlier run, and the source as well as the copy is too deep
    // for an ordinary clean-up.
    for (const char* tree : {"tree", "copy"}) FileTree::Delete((dir / tree).string(), nullptr);
    const fs::path outside = dir / "outside";
    WriteText(outside / "canary.txt", "alive");
    const int levels = 300;
    MakeDeepTree(dir / "tree", levels, outside);
    WriteText(dir / "tree" / "skin.png.meta", "meta");
    fs::create_directories(dir / "copy");
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    rlimit few = old;
    few.rlim_cur = OpenHandles() + 16;
    setrlimit(RLIMIT_NOFILE, &few);
    std::string error;
    const bool copied =
        FileTree::CopyFolderContents((dir / "tree").string(), (dir / "copy").string(), &error);
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_TRUE(copied) << error;
    // Walk the copy down by handle: every level holds its file and the next
    // folder, the bottom one no link.
    int cur = open((dir / "copy").c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    ASSERT_GE(cur, 0);
    int depth = 0;
    for (;;) {
        struct stat st {};
        // O_NOFOLLOW makes the open fail on a link, so a link copied under the name d could not
        // pass for a level.
        int next = openat(cur, "d", O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
        // The way down ends where no d can be opened. With 300 levels the loop gets past this
        // point 300 times, so depth ends at 300, and the last folder is the one that held the link
        // in the source.
        if (next < 0) {
            EXPECT_NE(fstatat(cur, "link", &st, AT_SYMLINK_NOFOLLOW), 0) << "no link copied";
            break;
        }
        // Checked only once the next folder is open, since the bottom folder of the source holds
        // the link but no f.txt.
        EXPECT_EQ(fstatat(cur, "f.txt", &st, AT_SYMLINK_NOFOLLOW), 0) << depth;
        close(cur);
        cur = next;
        ++depth;
    }
    close(cur);
    EXPECT_EQ(depth, levels);
    EXPECT_FALSE(fs::exists(dir / "copy" / "skin.png.meta"));
    // Part of the clean-up as well as a check: the trees must not be left for the scratch folder
    // to remove.
    EXPECT_TRUE(FileTree::Delete((dir / "tree").string(), &error)) << error;
    EXPECT_TRUE(FileTree::Delete((dir / "copy").string(), &error)) << error;
    EXPECT_EQ(ReadText(outside / "canary.txt"), "alive");
}

// The destination already has a folder a with an older 1.txt. The copy goes into that folder
// instead of failing on it, replaces the text "old" with "1", and also creates the folder that has
// no files.
TEST(FileTreeCopy, SiblingsAndNestedFoldersAllArrive) {
    const auto dir = ScratchDir();
    WriteText(dir / "src" / "a" / "1.txt", "1");
    WriteText(dir / "src" / "a" / "b" / "2.txt", "2");
    WriteText(dir / "src" / "c" / "3.txt", "3");
    WriteText(dir / "src" / "top.txt", "t");
    fs::create_directories(dir / "src" / "empty");
    fs::create_directories(dir / "dst" / "a");
    WriteText(dir / "dst" / "a" / "1.txt", "old");
    std::string error;
    ASSERT_TRUE(
        FileTree::CopyFolderContents((dir / "src").string(), (dir / "dst").string(), &error))
        << error;
    EXPECT_EQ(Listing(dir / "dst"),
              (std::vector<std::string>{"a/", "a/1.txt=1", "a/b/", "a/b/2.txt=2", "c/", "c/3.txt=3",
                                        "empty/", "top.txt=t"}));
}

}  // namespace
