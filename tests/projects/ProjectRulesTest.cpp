// The small rules behind the project screens: which folders may be deleted,
// what a server text may show, which names and archives are accepted.
#include <gtest/gtest.h>

#include "ProjectsTestSupport.h"
#include "projects/create/ProjectImport.h"
#include "projects/create/ProjectNames.h"
#include "projects/list/ProjectFolders.h"
#include "projects/list/ServerText.h"

namespace {

using namespace projecttest;

// These rules need folders on disk but no screen, so the folder fixture is enough.
class ProjectRulesTest : public ProjectFolderTest {};

// The rule looks at where a path really leads. A trailing slash or a root reached through a link
// is accepted, while the root itself, a deeper folder, a plain file, a missing path and an empty
// one are refused. "/game/.." counts as the root, and a link inside the root is refused even
// though its name sits in the right place.
TEST_F(ProjectRulesTest, OnlyARealFolderDirectlyInsideTheRootMayBeDeleted) {
    const std::string project = MakeProject("game");
    fs::create_directories(Root() / "game" / "inner");
    fs::create_directories(tree_ / "elsewhere");
    // Two links in opposite directions: one inside the root that leads out, and one outside that
    // leads to the root. The first must not be deletable; a project reached through the second is.
    fs::create_directory_symlink(tree_ / "elsewhere", Root() / "link");
    fs::create_directory_symlink(Root(), tree_ / "rootlink");
    WriteFile(Root() / "file.txt", "x");
    struct Case {
        std::string path;
        bool deletable;
    };
    const std::string root = Root().string();
    for (const Case& c : std::vector<Case>{{project, true},
                                           {project + "/", true},
                                           {(tree_ / "rootlink" / "game").string(), true},
                                           {root, false},
                                           {root + "/", false},
                                           {root + "/game/inner", false},
                                           {root + "/game/..", false},
                                           {root + "/link", false},
                                           {(tree_ / "elsewhere").string(), false},
                                           {root + "/file.txt", false},
                                           {root + "/missing", false},
                                           {"", false}})
        EXPECT_EQ(ProjectFolders::IsDeletableProject(c.path), c.deletable) << c.path;
}

// Refused tags disappear while the text between them stays, so "[size=200]big[/size]" becomes
// "big". A closed image is the exception and loses its content as well.
TEST_F(ProjectRulesTest, ServerTextsKeepLinksAndBasicFormattingOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A colour needs the # form, and a link needs a web address without spaces. The tag name and
    // the scheme match in any case, but the address is kept as typed. A stray closing tag goes,
    // whereas brackets that form no known tag, such as "[note]" or an unfinished "[b", are
    // ordinary text. The bell character is removed, tab and line break stay.
    for (const Case& c : std::vector<Case>{
             {"plain [b]bold[/b] [i]i[/i] [u]u[/u]", "plain [b]bold[/b] [i]i[/i] [u]u[/u]"},
             {"[color=#ff0000]red[/color]", "[color=#ff0000]red[/color]"},
             {"[color=red]x[/color]", "x"},
             {"[/b]stray", "stray"},
             {"[url=https://example.org/a]site[/url]", "[url=https://example.org/a]site[/url]"},
             {"[URL=HTTP://example.org]site[/url]", "[url=HTTP://example.org]site[/url]"},
             {"[url=file:///etc/passwd]x[/url]", "x"},
             {"[url=javascript:alert(1)]x[/url] after", "x after"},
             {"[url=https://a b]x[/url]", "x"},
             {"[img]https://example.org/p.png[/img]pic", "pic"},
             {"[img]ui://glvlvwg8e001", "ui://glvlvwg8e001"},
             {"[size=200]big[/size]", "big"},
             {"a [note] b", "a [note] b"},
             {"bell\a and\ttab\nline", "bell and\ttab\nline"},
             {"unclosed [b", "unclosed [b"},
         })
        EXPECT_EQ(ServerText::Clean(c.in), c.out) << c.in;
}

TEST_F(ProjectRulesTest, TypedNamesAreTrimmedForTheFolderAndRefusedWhenUnsafe) {
    MakeProject("taken");
    using V = ProjectNames::Verdict;
    struct Case {
        // A std::string rather than a C string, so that one case can hold a zero byte in the
        // middle.
        std::string typed;
        V verdict;
        std::string folder;
    };
    const std::string root = Config::RootPath();
    // An empty name gets its own verdict, but three spaces are trimmed to nothing, which leaves
    // the root folder itself, and that exists. "." and ".." are refused even with spaces around
    // them, while "..." is an ordinary name. The "\x01" case is split into two literals because
    // the following b would otherwise be read as a further hex digit.
    for (const Case& c : std::vector<Case>{{"", V::Empty, ""},
                                           {"game", V::Ok, root + "game"},
                                           {"  game\t", V::Ok, root + "game"},
                                           {"我的 游戏", V::Ok, root + "我的 游戏"},
                                           {"   ", V::Exists, ""},
                                           {"taken", V::Exists, ""},
                                           {" taken ", V::Exists, ""},
                                           {"a/b", V::Invalid, ""},
                                           {"../up", V::Invalid, ""},
                                           {"a\\b", V::Invalid, ""},
                                           {std::string("a\0b", 3), V::Invalid, ""},
                                           {"a\x01"
                                            "b",
                                            V::Invalid, ""},
                                           {"a\x7f", V::Invalid, ""},
                                           {".", V::Invalid, ""},
                                           {" .. ", V::Invalid, ""},
                                           {"...", V::Ok, root + "..."}}) {
        const auto checked = ProjectNames::Check(c.typed);
        EXPECT_EQ(checked.verdict, c.verdict) << '"' << c.typed << '"';
        // A folder is handed out with the verdict Ok alone; the other verdicts leave it empty, so
        // a caller cannot create one by mistake.
        EXPECT_EQ(checked.folder, c.folder) << '"' << c.typed << '"';
    }
    // Not UTF-8 (the list stores names as text and would not find the folder
    // again): a character cut short, a stray continuation byte, an overlong
    // "/", an encoded surrogate. A character of four bytes is fine.
    for (const char* typed :
         {"\xE6\x88", "ab\xE6\x88\x91\xE7", "a\x80", "\xC0\xAF", "\xED\xA0\x80"})
        EXPECT_EQ(ProjectNames::Check(typed).verdict, V::Invalid) << typed;
    EXPECT_EQ(ProjectNames::Check("\xF0\x9F\x98\x80").verdict, V::Ok);
    EXPECT_EQ(ProjectNames::Message(V::Empty), EventConst::ProjectNameCantEmpty);
    EXPECT_EQ(ProjectNames::Message(V::Exists), EventConst::FolderIsExist);
    EXPECT_EQ(ProjectNames::Message(V::Invalid), EventConst::ProjectNameInvalid);
}

// Just the last extension counts, so "b.zip.txt" is refused, and a name without a dot has none. A
// bare ".zip" is accepted.
TEST_F(ProjectRulesTest, ArchivesAreZipOrApkInAnyCaseAndImportableAboveTypeTwo) {
    for (const auto& [name, ok] : std::vector<std::pair<std::string, bool>>{{"/a/b.zip", true},
                                                                            {"/a/b.ZIP", true},
                                                                            {"/a/b.Apk", true},
                                                                            {"/a/b.zip.txt", false},
                                                                            {"/a/zip", false},
                                                                            {".zip", true},
                                                                            {"", false}})
        EXPECT_EQ(ProjectImport::IsArchiveName(name), ok) << name;
    // ConfigType works on the raw bytes of a config file, not on a string.
    auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    struct Case {
        std::string config;
        bool importable;
    };
    // The limit lies between 2 and 3. A missing type, a type written as text, a config that is an
    // array and an empty one count as not importable too.
    for (const Case& c : std::vector<Case>{{R"({"type":4,"version":"1","s":0})", true},
                                           {R"({"type":3})", true},
                                           {R"({"type":2})", false},
                                           {R"({"type":1})", false},
                                           {R"({"type":-9})", false},
                                           {R"({"s":1})", false},
                                           {R"({"type":"4"})", false},
                                           {"[4]", false},
                                           {"", false}})
        EXPECT_EQ(ProjectImport::CanImport(ProjectImport::ConfigType(bytes(c.config))),
                  c.importable)
            << c.config;
}

TEST_F(ProjectRulesTest, TheOpenFolderPickerOffersProjectFoldersOnly) {
    MakeProject("one");
    MakeProject("two");
    // One folder has data but no version.json, the next has version.json but no data, and neither
    // is offered as a project.
    fs::create_directories(Root() / "plain" / "data");
    WriteFile(Root() / "loose" / "version.json", "{}");
    // Leads to a real project, yet a link is left out, so the same project is not offered twice.
    fs::create_directory_symlink(Root() / "one", Root() / "alias");
    auto folders = ProjectImport::CandidateFolders(Root().string() + "/");
    // The order in which a directory is listed is unspecified, so the names are sorted before
    // comparing.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"one", "two"}));
    // A root that does not exist gives an empty list instead of an exception.
    EXPECT_TRUE(ProjectImport::CandidateFolders((Root() / "missing").string()).empty());
}

}  // namespace
