/*
 * Exercises the registry of stores and the reading and writing of files, using real files in a
 * folder per test. CountingStore shows the full round: Get or Init makes a store, its InitData
 * reads and parses the file, and Save calls its SaveData, which writes through DataManager again.
 * Failures come back as values, while the toast and log hooks, recorded by the fixture, show what
 * was reported besides. The registry, Config and the hooks belong to the whole process and are
 * therefore reset around each test.
 */
#include "data/DataManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/CommandModels.h"
#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/EventConst.h"
#include "data/IDModel.h"
#include "data/JsonReader.h"
#include "support/ExpectedWarnings.h"
#include "support/FileSizeLimit.h"

namespace fs = std::filesystem;

namespace {

// Returns the bytes unchanged, so encodings can be compared exactly. A file that cannot be opened
// gives an empty string, just as an empty file does.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The folders are made first because ofstream does not create them. The unnamed stream closes at
// the end of its statement, so the bytes are on file before the next line runs.
void Spit(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A store that counts its reads, as the database stores will read.
class CountingStore : public IData {
  public:
    // Static, because Init replaces the store object and the count has to outlive it. SetUp puts
    // it back to 0.
    static inline int reads = 0;
    std::string path;
    IDModel record;
    // Set when text was read but did not parse. A file that cannot be read leaves it false and the
    // record at its defaults.
    bool damaged = false;

    void InitData(const std::any& data) override {
        ++reads;
        // Kept because SaveData takes no argument: the store writes back to the file it was loaded
        // from.
        path = PathOf(data).value_or("");
        auto text = DataManager::ReadAllText(path);
        if (!text) return;
        auto read = ReadJson<IDModel>(*text);
        if (read) {
            record = *read;
        } else {
            damaged = true;
        }
    }
    Status SaveData() override { return DataManager::SaveDataByGeneralJson(path, record); }
};

// Stays unregistered. It shows that stores are kept by their exact class, so a registered base is
// not saved in place of a derived one.
class OtherStore : public CountingStore {};

class DataManagerTest : public ::testing::Test {
  protected:
    // The folder is named after the test and survives the run, so it is wiped first; old files
    // would spoil the checks that count directory entries. The hooks capture this and have to be
    // cleared before the fixture is destroyed, which TearDown does.
    void SetUp() override {
        Config::Reset();
        Config::isGame = false;
        DataManager::Reset();
        CountingStore::reads = 0;
        dir_ = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "data" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        DataHooks::SetToast([this](const std::string& t) { toasts_.push_back(t); });
        DataHooks::SetLog([this](const std::string& l) { logs_.push_back(l); });
    }
    void TearDown() override {
        DataHooks::Reset();
        DataManager::Reset();
        Config::Reset();
        // Gives the owner full rights again, or a folder locked by a test could not be wiped by
        // the next run. Rights are added to each folder before the iterator steps into it.
        if (fs::exists(dir_)) {
            fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
            for (auto& e : fs::recursive_directory_iterator(dir_)) {
                if (e.is_directory())
                    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
            }
        }
    }
    fs::path dir_;
    std::vector<std::string> toasts_, logs_;
};

TEST_F(DataManagerTest, GetTwiceReadsOnceAndInitReplaces) {
    auto file = (dir_ / "a.json").string();
    Spit(file, R"({"id":1,"name":"first"})");
    // The path goes in as a char pointer here and as a string in the Init below; InitData has to
    // get it out of either.
    auto a = DataManager::Get<CountingStore>(file.c_str());
    auto b = DataManager::Get<CountingStore>(file);
    EXPECT_EQ(a, b);
    EXPECT_EQ(CountingStore::reads, 1);

    Spit(file, R"({"id":2,"name":"second"})");
    auto c = DataManager::Init<CountingStore>(file);
    EXPECT_EQ(CountingStore::reads, 2);
    EXPECT_NE(c, a);
    // Once a class is registered no data is needed: Get hands back the store that Init put in
    // place.
    EXPECT_EQ(DataManager::Get<CountingStore>(), c);
    EXPECT_EQ(c->record.id, 2);
    EXPECT_EQ(a->record.id, 1);  // the replaced store lives on for whoever kept it

    c->record.name = "saved";
    // Both stores name the same file, so this name would appear in it if Save reached the replaced
    // store.
    a->record.name = "stale";
    ASSERT_TRUE(DataManager::Save<CountingStore>());
    EXPECT_EQ(Slurp(file), R"({"id":2,"name":"saved"})");
}

TEST_F(DataManagerTest, SaveOfAnUnregisteredClassWritesNothing) {
    DataManager::Get<CountingStore>((dir_ / "a.json").string());
    // Having no store to save counts as success, not as an error.
    EXPECT_TRUE(DataManager::Save<OtherStore>());
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DataManagerTest, SetRegistersAnEmptyEntryThatGetReturnsAsNothing) {
    // A null store is still an entry. Get returns it without making a new store, as the read count
    // of 0 shows, and Save passes over it.
    DataManager::Set<CountingStore>(nullptr);
    EXPECT_EQ(DataManager::Get<CountingStore>((dir_ / "a.json").string()), nullptr);
    EXPECT_EQ(CountingStore::reads, 0);
    EXPECT_TRUE(DataManager::Save<CountingStore>());
}

TEST_F(DataManagerTest, WritingCreatesMissingFoldersInEachEncoding) {
    IDModel record;
    record.id = 7;
    record.name = "角色";
    auto general = dir_ / "x" / "y" / "g.json";
    auto plain = dir_ / "p" / "q.json";
    ASSERT_TRUE(DataManager::SaveDataByGeneralJson(general.string(), record));
    ASSERT_TRUE(DataManager::SaveData(plain.string(), record));
    EXPECT_EQ(Slurp(general), R"({"id":7,"name":"\u89D2\u8272"})");
    EXPECT_EQ(Slurp(plain), R"({"id":7,"name":"角色"})");
    // The empty braces stand for the end iterator. A count of one means that no temporary file was
    // left beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(general.parent_path()), {}), 1);
}

// A write that fails halfway (here: the file size limit, which binds every
// user, root included) leaves the old file whole and no temporary behind.
TEST_F(DataManagerTest, FailedWriteKeepsTheOldFileAndIsReportedAndShown) {
    support::ExpectWarnings(1);
    auto file = dir_ / "system.json";
    Spit(file, "old");
    IDModel record;
    // Far more than the limit of 64 bytes set below, so the write begins and then breaks off.
    record.name = std::string(4096, 'x');

    Status s = testsupport::WithFileSizeLimit(
        64, [&] { return DataManager::SaveData(file.string(), record); });

    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error().find("system.json"), std::string::npos);
    EXPECT_EQ(Slurp(file), "old");
    // An assertion, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(toasts_.size(), 1u);
    EXPECT_EQ(toasts_[0], EventConst::SaveFail);
    EXPECT_EQ(logs_.size(), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);
}

TEST_F(DataManagerTest, AFolderWithoutWriteRightsKeepsTheOldFile) {
    auto locked = dir_ / "locked";
    auto file = locked / "system.json";
    Spit(file, "old");
    // Without the write right the old file can still be opened and read, but no new file, and so
    // no temporary, can be created beside it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not bound by the permission bits and its write would succeed, so the test is skipped
    // for such a user.
    if (::access(locked.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights to every folder";
    IDModel record;
    Status s = DataManager::SaveData(file.string(), record);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error().find("system.json"), std::string::npos);
    EXPECT_EQ(Slurp(file), "old");
    ASSERT_EQ(toasts_.size(), 1u);
    EXPECT_EQ(toasts_[0], EventConst::SaveFail);
    EXPECT_EQ(logs_.size(), 1u);
}

TEST_F(DataManagerTest, FailureBeforeTheRenameLeavesTheOldFileWhole) {
    support::ExpectWarnings(1);
    // A name at the file system's length limit leaves no room for the temporary
    // name, so the write fails before anything touches the old file.
    auto file = dir_ / (std::string(250, 'm') + ".json");
    // The name has 250 + 5 = 255 bytes, which the file system still accepts, so the old file
    // itself can be made.
    Spit(file, "old content");
    IDModel record;
    Status s = DataManager::SaveDataByGeneralJson(file.string(), record);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(Slurp(file), "old content");
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::SaveFail});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);
}

// The data writer is the engine's: nothing of it is left beside the file, and
// the first write or read of a data folder in a run removes what a killed
// writer left there (a 32 MB map temporary would otherwise go into backups).
TEST_F(DataManagerTest, AbandonedTemporariesGoOnTheFoldersFirstWriteOrRead) {
    // The child ends at once and is reaped, which leaves an id that belongs to no running process
    // unless the system hands it out again. _exit keeps the child from running the exit handlers
    // and flushing the buffers it shares with the test.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string dead = std::to_string(child);
    // Each round needs a folder of its own, since only the first use of a folder clears it. In one
    // shared folder the second round would come too late.
    for (bool byRead : {false, true}) {
        SCOPED_TRACE(byRead ? "read" : "write");
        const fs::path folder = dir_ / (byRead ? "read" : "write");
        Spit(folder / "map1.json", "{}");
        // Two spellings of a temporary name are planted, id after tmp and id before it, both with
        // the dead process's id. Neither may remain.
        Spit(folder / ("map0.json.tmp" + dead + "-3"), std::string(4096, 'm'));
        Spit(folder / ("map0.json." + dead + ".3.tmp"), std::string(4096, 'm'));
        if (byRead) {
            EXPECT_EQ(DataManager::ReadAllText((folder / "map1.json").string()), "{}");
        } else {
            IDModel record;
            EXPECT_TRUE(DataManager::SaveData((folder / "map2.json").string(), record).ok());
        }
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        const std::vector<std::string> expected =
            byRead ? std::vector<std::string>{"map1.json"}
                   : std::vector<std::string>{"map1.json", "map2.json"};
        EXPECT_EQ(names, expected);
    }
}

// Leaving a screen saves what it touched: a file that holds the text already
// keeps its time, and only a real change is written (one of the same size too).
TEST_F(DataManagerTest, OnlyAChangedTextIsWritten) {
    const auto file = dir_ / "system.json";
    // A time one day back makes any rewrite show, since a new write would carry the present time.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
    struct Case {
        const char* text;
        // The file holds 8 bytes. The text with id 2 has 8 as well, so comparing sizes alone would
        // miss it; the one with id 10 has 9.
        bool written;
    } cases[] = {{"{\"id\":1}", false}, {"{\"id\":2}", true}, {"{\"id\":10}", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Spit(file, "{\"id\":1}");
        fs::last_write_time(file, past);
        ASSERT_TRUE(DataManager::WriteFile(file.string(), c.text).ok());
        EXPECT_EQ(Slurp(file), c.text);
        EXPECT_EQ(fs::last_write_time(file) != past, c.written);
    }
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(DataManagerTest, WriteOverAFolderFailsAsAValue) {
    support::ExpectWarnings(1);
    // A folder already holds the target name, so the text cannot take its place. The failure has
    // to arrive as a Status, not as an exception.
    fs::create_directories(dir_ / "taken");
    EXPECT_FALSE(DataManager::WriteFile((dir_ / "taken").string(), "x").ok());
    EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
    EXPECT_EQ(toasts_.size(), 1u);
}

TEST_F(DataManagerTest, GeneralWriterGivenNoRecordWritesNothingAndLogs) {
    support::ExpectWarnings(2);
    auto file = dir_ / "n.json";
    Spit(file, "keep");
    const IDModel* none = nullptr;
    EXPECT_FALSE(DataManager::SaveDataByGeneralJson(file.string(), none).ok());
    EXPECT_EQ(Slurp(file), "keep");
    EXPECT_EQ(logs_.size(), 1u);
    EXPECT_FALSE(DataManager::SaveDataByGeneralJson(file.string(), std::optional<IDModel>()).ok());
    EXPECT_EQ(Slurp(file), "keep");
    // The plain writer differs: given a null pointer it reports success, though it leaves the file
    // alone too. Its ok does not prove that something was written.
    EXPECT_TRUE(DataManager::SaveData(file.string(), none).ok());
    EXPECT_EQ(Slurp(file), "keep");
}

TEST_F(DataManagerTest, AHeldRecordIsWrittenAsItsActualClass) {
    support::ExpectWarnings(1);
    auto file = dir_ / "held.json";
    DialogModel dialog;
    dialog.content = "hi";
    // The holder is typed by the base class, so a writer that went by the static type would drop
    // content, which belongs to DialogModel.
    const Poly<CommandItemModel> held(dialog);
    ASSERT_TRUE(DataManager::SaveDataByGeneralJson(file.string(), held).ok());
    const std::string text = Slurp(file);
    EXPECT_NE(text.find(R"("type":"DialogModel")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("content":"hi")"), std::string::npos) << text;

    // An empty holder has no class to write. It is refused with one log line, and the text of the
    // earlier write stays.
    EXPECT_FALSE(DataManager::SaveDataByGeneralJson(file.string(), Poly<CommandItemModel>()).ok());
    EXPECT_EQ(Slurp(file), text);
    EXPECT_EQ(logs_.size(), 1u);
}

TEST_F(DataManagerTest, ReadAllTextDropsEachByteOrderMark) {
    struct Case {
        // The same 9 characters behind each mark: UTF-16 takes 2 + 9 * 2 = 20 bytes and UTF-32
        // takes 4 + 9 * 4 = 40. The lengths are passed because the text holds zero bytes, at which
        // a plain literal would end. FF FE begins both little-endian marks, so the two-byte mark
        // alone does not settle the encoding.
        std::string bytes;
    } cases[] = {
        {"\xEF\xBB\xBF{\"a\":\"\xE8\xA7\x92\"}"},
        {std::string("\xFF\xFE{\0\"\0a\0\"\0:\0\"\0\xD2\x89\"\0}\0", 20)},
        {std::string("\xFE\xFF\0{\0\"\0a\0\"\0:\0\"\x89\xD2\0\"\0}", 20)},
        {std::string(
            "\xFF\xFE\0\0{\0\0\0\"\0\0\0a\0\0\0\"\0\0\0:\0\0\0\"\0\0\0\xD2\x89\0\0\"\0\0\0}\0\0\0",
            40)},
    };
    for (const auto& c : cases) {
        Spit(dir_ / "t.json", c.bytes);
        auto text = DataManager::ReadAllText((dir_ / "t.json").string());
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, "{\"a\":\"角\"}");
    }
    // A missing file and a folder both give no value, which a caller can tell apart from an empty
    // text.
    EXPECT_FALSE(DataManager::ReadAllText((dir_ / "missing.json").string()).has_value());
    EXPECT_FALSE(DataManager::ReadAllText(dir_.string()).has_value());
}

TEST_F(DataManagerTest, GameReadsComeFromPackedDataOnlyOnceItIsRead) {
    Config::isGame = true;
    std::vector<std::string> asked;
    DataHooks::SetAssetReader([&](const std::string& asset) -> std::optional<std::string> {
        asked.push_back(asset);
        if (asset == "data/version.json") return std::string("{\"v\":1}");
        if (asset == "empty") return std::string();
        return std::nullopt;
    });
    EXPECT_EQ(DataManager::ReadAllText("/data/version.json"), "{\"v\":1}");
    // The leading slash of the path is dropped before the reader is asked.
    EXPECT_EQ(asked.back(), "data/version.json");
    // An asset without bytes counts as not read, like one the reader does not know.
    EXPECT_FALSE(DataManager::ReadAssetsByte("empty").has_value());

    // From here on the content is the only source: the reader could still supply version.json, but
    // the map lacks it, so nothing is found.
    DataManager::SetContent({{"/data/system.json", "{}"}});
    EXPECT_EQ(DataManager::ReadAllText("/data/system.json"), "{}");
    EXPECT_FALSE(DataManager::ReadAllText("/data/version.json").has_value());
}

TEST_F(DataManagerTest, UnreadableFileBytesAreLogged) {
    support::ExpectWarnings(1);
    EXPECT_FALSE(DataManager::ReadAllBytes((dir_ / "nope").string()).has_value());
    ASSERT_EQ(logs_.size(), 1u);
    // Compares the beginning only, so the rest of the message is free to change.
    EXPECT_EQ(logs_[0].rfind("can not read", 0), 0u);
}

}  // namespace
