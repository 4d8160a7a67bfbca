/*
 * Checks how the project list is read from one of three possible files, saved back to the newest
 * of them and credited with editing time. The file tests put text at the Config paths, call
 * ProjectListFile::Load and compare the paths of the entries that come back. Load returns a model
 * together with a currentUnreadable flag, and both go on to Save, which uses the flag to decide
 * whether the file on disk must be moved aside first. The credit test works on entries in memory
 * and needs no file.
 */
#include "projects/list/ProjectListFile.h"

#include <gtest/gtest.h>

#include "ProjectsTestSupport.h"
#include "data/Base64Text.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace projecttest;

// Writes the JSON by hand in the layout Save produces. Entry i is named P followed by i and gets
// the timer 10 * (i + 1), so a test can tell which entry survived. Paths go in unescaped, so one
// holding a quote or backslash would break the text.
std::string ListText(const std::vector<std::string>& paths) {
    std::string text = R"({"list":[)";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i) text += ",";
        text += R"({"Name":"P)" + std::to_string(i) + R"(","Path":")" + paths[i] +
                R"(","Create":"1700000000","Timer":)" + std::to_string(10 * (i + 1)) + "}";
    }
    return text + "]}";
}

class ProjectListFileTest : public ProjectFolderTest {
  protected:
    // Comparing the paths as a vector checks both which entries were kept and their order.
    std::vector<std::string> Paths(const ProjectListModel& m) {
        std::vector<std::string> out;
        for (const auto& e : m.list) out.push_back(e.Path);
        return out;
    }
};

TEST_F(ProjectListFileTest, TheFirstListFileThatExistsIsTheOnlyOneRead) {
    const std::string a = MakeProject("A"), b = MakeProject("B"), c = MakeProject("C");
    struct Case {
        const char* what;
        // No value means the file does not exist, while "" means it exists with no bytes. The
        // table relies on that difference: an empty current file still hides the older ones.
        std::optional<std::string> current, older, oldest;
        std::vector<std::string> expected;
    };
    // The oldest file holds the same JSON wrapped in Base64; the other two hold it plain.
    const std::string base64 = Base64Text::EncodeString(ListText({c}));
    const std::vector<Case> cases = {
        {"nothing at all", {}, {}, {}, {}},
        {"an empty current file hides a valid older one", "", ListText({b}), base64, {}},
        {"the current file wins", ListText({a}), ListText({b}), base64, {a}},
        {"the older file before the oldest", {}, ListText({b}), base64, {b}},
        {"only the oldest gives Base64", {}, {}, base64, {c}},
        {"the oldest as plain text is no list", {}, {}, ListText({c}), {}},
        {"a broken older file hides the oldest", {}, "{\"list\":[", base64, {}},
        {"null is an empty list", "null", {}, base64, {}},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        // A file left from the previous case could win over the ones written below, so the three
        // are removed first.
        fs::remove(Config::New2ListPath(), ec);
        fs::remove(Config::NewPListPath(), ec);
        fs::remove(Config::ProjectListPath(), ec);
        if (c.current) WriteFile(Config::New2ListPath(), *c.current);
        if (c.older) WriteFile(Config::NewPListPath(), *c.older);
        if (c.oldest) WriteFile(Config::ProjectListPath(), *c.oldest);
        EXPECT_EQ(Paths(ProjectListFile::Load().model), c.expected) << c.what;
    }
}

TEST_F(ProjectListFileTest, EntriesWhoseFolderIsGoneAreDroppedAndNothingIsWritten) {
    const std::string a = MakeProject("A"), c = MakeProject("C");
    // This path is listed but its folder is not created.
    const std::string gone = (Root() / "B").string();
    WriteFile(Config::NewPListPath(), ListText({a, gone, c}));
    const auto loaded = ProjectListFile::Load();
    EXPECT_EQ(Paths(loaded.model), (std::vector<std::string>{a, c}));
    // The third entry was written with 10 * 3 = 30 and has moved up to index 1 because the one
    // before it was dropped.
    EXPECT_EQ(loaded.model.list[1].Timer, 30) << "the rest is read as written";
    EXPECT_FALSE(fs::exists(Config::New2ListPath()));
    EXPECT_TRUE(fs::is_directory(Config::sys())) << "the system folder is made";
}

TEST_F(ProjectListFileTest, TheFirstSaveWritesTheCurrentFileAndLeavesTheOldestInPlace) {
    const std::string a = MakeProject("A");
    const std::string base64 = Base64Text::EncodeString(ListText({a}));
    WriteFile(Config::ProjectListPath(), base64);
    auto loaded = ProjectListFile::Load();
    ASSERT_EQ(loaded.model.list.size(), 1u);
    ASSERT_TRUE(ProjectListFile::Save(loaded.model, loaded.currentUnreadable));
    EXPECT_EQ(ReadFile(Config::ProjectListPath()), base64);
    // Compared byte for byte: the key order, the missing spaces, Create as text and Timer as a
    // number are part of the format.
    EXPECT_EQ(ReadFile(Config::New2ListPath()),
              R"({"list":[{"Name":"P0","Path":")" + a + R"(","Create":"1700000000","Timer":10}]})");
    EXPECT_EQ(Paths(ProjectListFile::Load().model), std::vector<std::string>{a});
}

TEST_F(ProjectListFileTest, AnUnreadableCurrentFileIsMovedAsideBeforeTheSave) {
    const std::string a = MakeProject("A");
    // The text stops after the quote that closes the path, so the object and the array stay open
    // and parsing fails.
    const std::string broken = R"({"list":[{"Name":"lost","Path":")" + a + R"(")";
    WriteFile(Config::New2ListPath(), broken);
    // Occupies the first aside name, so the move has to pick the next one, with "1" appended,
    // instead of overwriting it.
    WriteFile(Config::New2ListPath() + ProjectListFile::kAsideSuffix, "an earlier one");
    auto loaded = ProjectListFile::Load();
    EXPECT_TRUE(loaded.currentUnreadable);
    EXPECT_TRUE(loaded.model.list.empty());
    loaded.model.list.push_back({"B", MakeProject("B"), "1", 0});
    ASSERT_TRUE(ProjectListFile::Save(loaded.model, loaded.currentUnreadable));
    // Save takes the flag by reference and clears it, which keeps the next Save from moving the
    // good file aside.
    EXPECT_FALSE(loaded.currentUnreadable);
    EXPECT_EQ(ReadFile(Config::New2ListPath() + ProjectListFile::kAsideSuffix), "an earlier one");
    EXPECT_EQ(ReadFile(Config::New2ListPath() + ProjectListFile::kAsideSuffix + "1"), broken);
    EXPECT_EQ(ProjectListFile::Load().model.list.size(), 1u);
    // Later saves replace the good file; nothing more is moved aside.
    ASSERT_TRUE(ProjectListFile::Save(loaded.model, loaded.currentUnreadable));
    EXPECT_FALSE(fs::exists(Config::New2ListPath() + ProjectListFile::kAsideSuffix + "2"));
    for (const auto& e : fs::directory_iterator(Config::sys()))
        EXPECT_NE(e.path().extension(), ".tmp") << "a temporary left behind: " << e.path();
}

TEST_F(ProjectListFileTest, EditingTimeIsCreditedByExactNameWithinTheIntegerRange) {
    auto make = [](std::string name, std::int32_t timer) {
        auto e = std::make_shared<ProjectListItemModel>();
        e->Name = std::move(name);
        e->Timer = timer;
        return e;
    };
    struct Case {
        std::int32_t before, credit, after;
        const char* name;
    };
    // A credit of zero or less changes nothing, and a negative timer counts as it stands: -1 + 60
    // = 59. The sum 2147483000 + 1000 would pass the 32-bit limit, so it stops at 2147483647.
    // Names differ by case, so "a" does not credit "A".
    for (const Case& c : std::vector<Case>{{0, 125, 125, "A"},
                                           {-1, 60, 59, "A"},
                                           {7, 0, 7, "A"},
                                           {7, -5, 7, "A"},
                                           {2147483000, 1000, 2147483647, "A"},
                                           {7, 125, 7, "a"}}) {
        std::vector<std::shared_ptr<ProjectListItemModel>> list = {make("A", c.before),
                                                                   make("B", 3)};
        const bool changed = ProjectListFile::Credit(list, StatisticsModel{c.name, c.credit});
        EXPECT_EQ(list[0]->Timer, c.after) << c.before << " + " << c.credit << " to " << c.name;
        EXPECT_EQ(list[1]->Timer, 3);
        // The result tells the caller whether there is something to save.
        EXPECT_EQ(changed, c.after != c.before);
    }
    // Names need not be unique: both entries get the 125, giving 126 and 127.
    std::vector<std::shared_ptr<ProjectListItemModel>> twins = {make("A", 1), make("A", 2)};
    ProjectListFile::Credit(twins, StatisticsModel{"A", 125});
    EXPECT_EQ(twins[0]->Timer, 126);
    EXPECT_EQ(twins[1]->Timer, 127);
}

}  // namespace
