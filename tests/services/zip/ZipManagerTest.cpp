/*
 * Drives the blocking compress and decompress calls against real files in a scratch folder and
 * inspects the bytes, names, times and folders that result. Compress and the two-argument
 * Decompress return a failure that is empty on success, so ASSERT_FALSE marks a call that worked.
 * The calls that choose the folder themselves return that folder instead, and there a value means
 * success. Fixture archives come from shared helpers, and a listing of the whole target folder
 * reveals unexpected files as well as missing ones.
 */
#include "services/zip/ZipManager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <ctime>

#include "services/zip/ZipArchive.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"

namespace {

using namespace testsupport;

// Keeps the usual first two bytes of a zip, 50 4B, and differs from the standard local header
// signature in the third and fourth.
const std::vector<std::uint8_t> kHead = {0x50, 0x4B, 0x11, 0x22};

// The order of the returned paths matters, because a test expects the entries in that order and
// reads "map1.json" as index 1. One name is not ASCII, so name encoding is covered too.
std::vector<std::string> MakeInputs(const fs::path& dir) {
    WriteText(dir / "in" / "system.json", R"({"name":"game"})");
    WriteText(dir / "in" / "map1.json", std::string(5000, 'x'));
    WriteText(dir / "in" / "角色.json", "[]");
    return {(dir / "in" / "system.json").string(), (dir / "in" / "map1.json").string(),
            (dir / "in" / "角色.json").string()};
}

TEST(ZipManagerCompress, HeaderChangesOnlyTheFirstFourBytes) {
    auto dir = ScratchDir();
    auto inputs = MakeInputs(dir);
    ASSERT_FALSE(ZipManager::Compress(inputs, (dir / "plain.zip").string(), 5, ""));
    ASSERT_FALSE(ZipManager::Compress(inputs, (dir / "head.zip").string(), 5, "", kHead));
    auto plain = ReadBytes(dir / "plain.zip");
    auto head = ReadBytes(dir / "head.zip");
    // Must be a fatal check: the comparison at the end walks the second buffer by the length of
    // the first and would run past its end if it were shorter.
    ASSERT_EQ(plain.size(), head.size());
    EXPECT_EQ(std::vector<std::uint8_t>(plain.begin(), plain.begin() + 4),
              (std::vector<std::uint8_t>{0x50, 0x4B, 0x03, 0x04}));
    EXPECT_EQ(std::vector<std::uint8_t>(head.begin(), head.begin() + 4), kHead);
    EXPECT_TRUE(std::equal(plain.begin() + 4, plain.end(), head.begin() + 4));
}

TEST(ZipManagerCompress, PasswordArchiveReadsBackFlatAndOnlyWithThePassword) {
    auto dir = ScratchDir();
    auto inputs = MakeInputs(dir);
    auto target = (dir / "data.byte").string();
    ASSERT_FALSE(ZipManager::Compress(inputs, target, 5, "0123456789", kHead));
    auto bytes = ReadBytes(target);
    // Puts the standard signature back, 50 4B 11 22 becoming 50 4B 03 04, before the bytes are
    // opened as an ordinary zip.
    bytes[2] = 0x03;
    bytes[3] = 0x04;
    std::string error;
    auto wrong = ZipArchive::OpenBytes(bytes, &error, "wrong");
    // Opening succeeds even with the wrong password, as zip encryption covers the entries' data
    // and not the directory. The error shows up when an entry is read.
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(wrong->ReadAll(0, 2048, 1 << 20, &error));
    auto archive = ZipArchive::OpenBytes(bytes, &error, "0123456789");
    ASSERT_TRUE(archive) << error;
    ASSERT_EQ(archive->Count(), 3u);
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < 3; ++i) names.push_back(archive->Name(i));
    // Names are the bare file names without the "in" folder the inputs came from, in the order
    // they were passed.
    EXPECT_EQ(names, (std::vector<std::string>{"system.json", "map1.json", "角色.json"}));
    auto map = archive->ReadAll(1, 2048, 1 << 20, &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(std::string(map->begin(), map->end()), std::string(5000, 'x'));
}

TEST(ZipManagerCompress, InfoZipReadsTheArchive) {
    auto dir = ScratchDir();
    auto inputs = MakeInputs(dir);
    auto target = (dir / "a.zip").string();
    ASSERT_FALSE(ZipManager::Compress(inputs, target, 9, "secret"));
    // Needs the unzip program on the machine. Info-ZIP's unzip handles the traditional zip
    // encryption but not AES, so this pins down which kind Compress may use. With -p the entry
    // goes to standard output, and the redirect catches it for the comparison.
    std::string cmd = "unzip -qq -P secret -p '" + target + "' system.json > '" +
                      (dir / "out.txt").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadText(dir / "out.txt"), R"({"name":"game"})");
}

TEST(ZipManagerCompress, EmptyListGivesAnEmptyArchiveWithItsHeader) {
    auto dir = ScratchDir();
    auto target = dir / "empty.zip";
    ASSERT_FALSE(ZipManager::Compress({}, target.string(), 5, "pw", kHead));
    auto bytes = ReadBytes(target);
    // An archive without entries is just the end-of-central-directory record, 22 bytes when it has
    // no comment. It starts at offset 0, so the custom header replaces the signature of that
    // record instead of a local header's.
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), kHead);
}

TEST(ZipManagerCompress, AnInputThatCannotBeReadFailsTheCallAndLeavesNoArchive) {
    auto dir = ScratchDir();
    auto inputs = MakeInputs(dir);
    WriteText(dir / "old.zip", "previous archive");
    // The link points to a readable file, so its refusal can come only from its being a link, not
    // from a missing target.
    fs::create_symlink(dir / "in" / "system.json", dir / "link.json");
    // Each list starts with a good file, so the failure comes when there is already something to
    // pack. That is the situation in which a half-written archive could replace the old one.
    const std::vector<std::string> bad[] = {
        {inputs[0], (dir / "missing.json").string()},
        {inputs[0], (dir / "link.json").string()},  // symlinks are not packed
        {inputs[0], (dir / "in").string()},         // a folder is not a file
    };
    for (const auto& list : bad) {
        auto failure = ZipManager::Compress(list, (dir / "old.zip").string(), 5, "");
        ASSERT_TRUE(failure) << list.back();
        EXPECT_FALSE(failure->message.empty());
        EXPECT_EQ(ReadText(dir / "old.zip"), "previous archive") << "the old file must survive";
    }
    // The listing covers the folder that holds the target, where a temporary ".part" file would
    // otherwise be left next to it.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
}

TEST(ZipManagerCompress, EntryTimeIsTheEarlierOfCreationAndLastWrite) {
    auto dir = ScratchDir();
    auto file = dir / "a.txt";
    WriteText(file, "a");
    struct statx stx {};
    ASSERT_EQ(statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &stx), 0);
    // The kernel reports in stx_mask which fields it filled in; without the creation time there is
    // nothing to compare with.
    if (!(stx.stx_mask & STATX_BTIME)) GTEST_SKIP() << "no creation times on this file system";
    const time_t born = stx.stx_btime.tv_sec;

    // Sets the file's last write time, packs it and reads back the time stored for entry 0. A
    // creation time can't be set this way, so the test moves the write time to either side of it.
    auto entryTime = [&](time_t mtime) {
        timespec times[2] = {{mtime, 0}, {mtime, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        EXPECT_FALSE(ZipManager::Compress({file.string()}, (dir / "t.zip").string(), 5, ""));
        std::string error;
        auto archive = ZipArchive::Open((dir / "t.zip").string(), &error);
        zip_t* za = zip_open((dir / "t.zip").c_str(), ZIP_RDONLY, nullptr);
        zip_stat_t st;
        zip_stat_index(za, 0, 0, &st);
        // Closes the handle without writing anything back.
        zip_discard(za);
        return st.mtime;
    };
    // DOS times have two-second steps.
    EXPECT_NEAR(static_cast<double>(entryTime(born + 100000)), static_cast<double>(born), 2.0);
    // This write time lies in 2001, before the scratch file was created, so it is the earlier one
    // and wins. In the check above the write time is 100,000 s after creation, so creation wins.
    EXPECT_NEAR(static_cast<double>(entryTime(1000000000)), 1000000000.0, 2.0);
}

TEST(ZipManagerDecompress, NothingLandsOutsideTheTarget) {
    // A single warning is expected for the whole call, although several entries are refused.
    support::ExpectWarnings(1);
    auto dir = ScratchDir();
    auto outside = dir / "outside";
    fs::create_directories(outside);
    auto target = dir / "target";
    fs::create_directories(target);
    // A symlink already in the target must not be walked through either.
    fs::create_directory_symlink(outside, target / "planted");
    MakeZip(dir / "evil.zip", {
                                  {"ok/good.txt", "good"},
                                  {"../evil1.txt", "x"},
                                  {"ok/../../evil2.txt", "x"},
                                  {"/tmp/evil3.txt", "x"},
                                  {"..\\evil4.txt", "x"},
                                  {"C:/evil5.txt", "x"},
                                  {"link", outside.string(), true},
                                  {"link/evil6.txt", "x"},
                                  {"planted/evil7.txt", "x"},
                                  {"folder/", ""},
                                  {"win\\style.txt", "w"},
                              });
    auto failure = ZipManager::Decompress((dir / "evil.zip").string(), target.string() + "/");
    ASSERT_TRUE(failure) << "refused entries make the result partial";
    // The message has to name a refused entry, so that the caller can tell what is missing.
    EXPECT_NE(failure->message.find("../evil1.txt"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(dir / "evil1.txt"));
    EXPECT_FALSE(fs::exists(dir / "evil2.txt"));
    EXPECT_FALSE(fs::exists(dir / "evil4.txt"));
    // Refusing an entry does not stop the others: the good files are written, and a backslash name
    // becomes a folder and a file. The planted link itself is left as it was.
    EXPECT_EQ(Listing(target), (std::vector<std::string>{
                                   "folder/",
                                   // the refused link leaves "link" an ordinary folder
                                   "link/",
                                   "link/evil6.txt=x",
                                   "ok/",
                                   "ok/good.txt=good",
                                   "planted -> " + outside.string(),
                                   "win/",
                                   "win/style.txt=w",
                               }));
}

TEST(ZipManagerDecompress, ExistingFileIsReplacedAndGbkNamesBecomeUtf8) {
    auto dir = ScratchDir();
    auto target = dir / "t";
    WriteText(target / "main.lua", "old");
    MakeZip(dir / "tool.zip", {
                                  {"main.lua", "new"},
                                  {"\xBD\xC7\xC9\xAB.txt", "gbk", false, false},
                                  {"ui/面板.pack", "utf8", false, false},
                              });
    // No failure here means nothing was refused: overwriting "main.lua" and converting a name both
    // count as normal extraction.
    EXPECT_FALSE(ZipManager::Decompress((dir / "tool.zip").string(), target.string() + "/"));
    EXPECT_EQ(Listing(target), (std::vector<std::string>{"main.lua=new", "ui/", "ui/面板.pack=utf8",
                                                         "角色.txt=gbk"}));
}

TEST(ZipManagerDecompress, CapsRefuseOversizedEntries) {
    support::ExpectWarnings(1);
    auto dir = ScratchDir();
    MakeZip(dir / "big.zip", {{"small.txt", "abc"}, {"big.txt", std::string(4096, 'z')}});
    ZipLimits saved = ZipLimits::Current();
    // With the cap at 1024 bytes the 4096-byte entry is refused and the 3-byte one still comes
    // out, so the cap applies to an entry and not to the archive as a whole.
    ZipLimits::Current().maxEntrySize = 1024;
    auto failure = ZipManager::Decompress((dir / "big.zip").string(), (dir / "t/").string());
    // Restored before the assertions, because a fatal one returns from the test at once and would
    // leave the low cap for the tests that follow.
    ZipLimits::Current() = saved;
    ASSERT_TRUE(failure);
    EXPECT_EQ(Listing(dir / "t"), (std::vector<std::string>{"small.txt=abc"}));
}

TEST(ZipManagerDecompress, DamagedArchiveFailsWithAMessage) {
    auto dir = ScratchDir();
    WriteText(dir / "bad.zip", "this is not a zip archive at all");
    auto failure = ZipManager::Decompress((dir / "bad.zip").string(), (dir / "t/").string());
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->message.find("bad.zip"), std::string::npos);
    auto missing = ZipManager::Decompress((dir / "none.zip").string(), (dir / "t/").string());
    EXPECT_TRUE(missing);
}

TEST(ZipManagerDecompress, FolderDerivedFromTheArchiveName) {
    auto dir = ScratchDir();
    MakeZip(dir / "pack.zip", {{"a.txt", "a"}});
    auto folder = ZipManager::Decompress((dir / "pack.zip").string());
    ASSERT_TRUE(folder);
    // The folder is the archive's path without its extension, with a slash added: "pack.zip" gives
    // "pack/".
    EXPECT_EQ(*folder, (dir / "pack").string() + "/");
    EXPECT_EQ(ReadText(dir / "pack" / "a.txt"), "a");
    // The current directory here is the folder that holds the archive: "a.txt" lands beside
    // "pack.zip".
    auto here = ZipManager::DecompressToCurrentDirectory((dir / "pack.zip").string());
    ASSERT_TRUE(here);
    EXPECT_EQ(ReadText(dir / "a.txt"), "a");
}

}  // namespace
