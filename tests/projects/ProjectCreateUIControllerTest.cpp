/*
 * Drives the project creation screen through its real controllers and checks what reaches the
 * toasts, the disk, the screen stack and the caller's callback. The fixture stacks a creation
 * screen on a project list and replaces the archive picker with a canned answer, so a test sets
 * the name and the archive, then calls Create, Import or OpenFolder. Copying and importing finish
 * later, so tests settle the app before reading results. One plain test covers the folding of
 * names into package names without any screen.
 */
#include "projects/create/ProjectCreateUIController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "ProjectsTestSupport.h"

#include "engine/InputInjector.h"
#include "frame/views/widgets/UI_Input.h"
#include "projects/create/ProjectIdentity.h"
#include "projects/create/ProjectNames.h"
#include "projects/list/ProjectListFile.h"
#include "projects/publishing/ReleaseNames.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"

namespace {

using namespace projecttest;
using testsupport::FixtureEntry;

// Tests steer the screen through picked_ and Type, then read picks_ and results_ to see whether
// the picker was opened and what was handed back.
class ProjectCreateScreenTest : public ProjectScreenTest {
  protected:
    // The base SetUp must run first, since app_ and the project tree come from it. The list is
    // pushed before the creation screen so that closing the latter leaves the list on top.
    void SetUp() override {
        ProjectScreenTest::SetUp();
        // The project list at the bottom, the creation screen above it.
        list_ = BaseController::CreateK<ProjectListUIController>();
        StateManager::Instance()->Push(list_);
        app_.Step(4);
        // Answers at once, inside the call, with whatever picked_ holds at that moment, so picked_
        // must be set before Import. An empty string plays the part of a cancelled pick.
        ProjectCreateUIController::Seams().pickArchive =
            [this](std::function<void(const std::string&)> answer) {
                ++picks_;
                answer(picked_);
            };
        screen_ = static_cast<ProjectCreateUIController*>(
            ProjectListUIController::Seams().createProjectCreation([this](const ScreenData& d) {
                // The screen also reports back when it is left without a result. The data then has
                // no model, and a default one is stored, so results_ gains an entry with an empty
                // Path.
                results_.push_back(d.Get<ProjectListItemModel>() ? *d.Get<ProjectListItemModel>()
                                                                 : ProjectListItemModel{});
                // Passing the data on to the list is what lets a test later find the new project
                // in the saved list file.
                list_->AddItem(d);
            }));
        StateManager::Instance()->Push(screen_);
        app_.Step(4);
    }
    void Type(const std::string& name) {
        screen_->View()->m_projectName->setText(name);
        // The change event is sent by hand so that handlers listening on the inner title field run
        // as they would after an edit.
        screen_->View()->m_projectName->m_title->DispatchEvent(ui::Events::kChanged);
    }
    // An archive in the scratch folder holding a run configuration of this type.
    std::string Archive(const std::string& file, std::optional<int> type,
                        std::vector<FixtureEntry> more = {}) {
        std::vector<FixtureEntry> entries;
        // With no type the archive gets no config entry at all, which is a different case from an
        // unknown type. Type 4 writes {"type":4}.
        if (type)
            entries.push_back({"assets/config.txt", R"({"type":)" + std::to_string(*type) + "}"});
        for (auto& e : more) entries.push_back(std::move(e));
        const fs::path path = tree_ / file;
        testsupport::MakeZip(path, entries);
        return path.string();
    }

    ProjectListUIController* list_ = nullptr;
    ProjectCreateUIController* screen_ = nullptr;
    std::string picked_;
    // Counts picker openings, cancelled ones included, so zero proves that a name was refused
    // before the picker was reached.
    int picks_ = 0;
    std::vector<ProjectListItemModel> results_;
};

TEST_F(ProjectCreateScreenTest, NamesAreCheckedBeforeAnythingIsCopiedOrPicked) {
    MakeProject("taken");
    // Only the empty string counts as an empty name; three spaces get the toast for an existing
    // folder. A separator or a parent reference is refused as invalid.
    for (const auto& [typed, toast] :
         std::vector<std::pair<std::string, std::string>>{{"", EventConst::ProjectNameCantEmpty},
                                                          {"   ", EventConst::FolderIsExist},
                                                          {"taken", EventConst::FolderIsExist},
                                                          {"a/b", EventConst::ProjectNameInvalid},
                                                          {"..", EventConst::ProjectNameInvalid}}) {
        Type(typed);
        screen_->Create();
        EXPECT_EQ(toasts_.back(), toast) << '"' << typed << '"';
        screen_->Import();
        EXPECT_EQ(toasts_.back(), toast) << '"' << typed << '"';
        EXPECT_FALSE(DialogManager::isWait());
    }
    EXPECT_EQ(picks_, 0);
    Type("  名字 ");
    // The path label shows the text exactly as typed, spaces included, although the folder created
    // later uses the trimmed name.
    EXPECT_EQ(screen_->View()->m_path->Text(), Config::RootPath() + "  名字 ");
}

TEST_F(ProjectCreateScreenTest, CreatingCopiesTheTemplateAndHandsBackTheEntry) {
    Type("  Quest ");
    screen_->Create();
    // The wait overlay must already be up when Create returns, because the copy is still to
    // finish.
    EXPECT_TRUE(DialogManager::isWait());
    SettleWhileWaiting();
    EXPECT_FALSE(DialogManager::isWait());
    const fs::path folder = Root() / "Quest";
    EXPECT_EQ(toasts_.back(), EventConst::CreateSuccess);
    EXPECT_TRUE(fs::is_regular_file(folder / "data" / "system.json"));
    EXPECT_EQ(ReadFile(folder / "data" / "version.json"), R"({"version":"1.5"})");
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].Name, "  Quest ") << "the name as typed";
    EXPECT_EQ(results_[0].Path, folder.string());
    // A project made from the template starts at 0, whereas an imported one starts at -1.
    EXPECT_EQ(results_[0].Timer, 0);
    EXPECT_EQ(Screens(), std::vector<std::string>{"ProjectListUIController"});
    EXPECT_EQ(ProjectListFile::Load().model.list.size(), 1u);
}

// A new project is a game of its own: its name, and a package name (which
// names its published game's save folder) that no other project has.
TEST_F(ProjectCreateScreenTest, EachNewProjectGetsItsOwnGameNameAndPackageName) {
    // Order matters: the second name loses its hyphen and folds to the same letters as the first,
    // so it gets the suffix 2. A name with nothing left after folding becomes "game", and one
    // starting with a digit gets a leading g.
    const std::vector<std::pair<std::string, std::string>> made = {
        {" Héros Quest ", "com.vellomar.herosquest"},
        {"Heros-Quest", "com.vellomar.herosquest2"},
        {"勇者", "com.vellomar.game"},
        {"1st Æon", "com.vellomar.g1staeon"}};
    for (const auto& [typed, package] : made) {
        SCOPED_TRACE(typed);
        // The first round uses the screen from SetUp. Each success closes the screen, so later
        // rounds open a new one, with an empty callback that records nothing in results_.
        if (screen_ == nullptr || Screens().size() < 2) {
            screen_ = static_cast<ProjectCreateUIController*>(
                ProjectListUIController::Seams().createProjectCreation({}));
            StateManager::Instance()->Push(screen_);
            app_.Step(4);
        }
        Type(typed);
        screen_->Create();
        SettleWhileWaiting();
        ASSERT_EQ(toasts_.back(), EventConst::CreateSuccess);
        // The screen has closed itself, so the pointer is dropped before the next round can use
        // it.
        screen_ = nullptr;
        const std::string folder = ProjectNames::Trim(typed);
        const auto system =
            nlohmann::ordered_json::parse(ReadFile(Root() / folder / "data" / "system.json"));
        EXPECT_EQ(system.at("GameName"), folder);
        EXPECT_EQ(system.at("packageName"), package);
        // Every other field is the template's, in the template's order.
        auto expected = nlohmann::ordered_json::parse(ReadFile(
            fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject" / "data" / "system.json"));
        // Assigning to an existing key of an ordered_json keeps its position, so comparing the
        // dumps also catches reordered fields.
        expected["GameName"] = folder;
        expected["packageName"] = package;
        EXPECT_EQ(system.dump(), expected.dump());
    }
}

TEST(ProjectIdentity, NamesFoldToAsciiLettersAndDigits) {
    // Letters may fold to two characters, as in ß to ss, and characters with no ASCII counterpart
    // vanish. The stray bytes \xff and \xc3 are not valid UTF-8 and are dropped without spoiling
    // the "a" before them.
    const std::vector<std::pair<std::string, std::string>> cases = {{"Hero Quest 2", "heroquest2"},
                                                                    {"Ærøskøbing", "aeroskobing"},
                                                                    {"Straße", "strasse"},
                                                                    {"Łódź", "lodz"},
                                                                    {"Œuvre", "oeuvre"},
                                                                    {"名字", ""},
                                                                    {"a\xff\xc3", "a"},
                                                                    {"ÀÉÎÕÜÝÿ", "aeiouyy"}};
    for (const auto& [name, folded] : cases)
        EXPECT_EQ(ProjectIdentity::AsciiFold(name), folded) << name;
    // Both the plain name and the one ending in 2 are taken, so counting goes on to 3.
    EXPECT_EQ(ProjectIdentity::PackageNameFor("Hero", {"com.vellomar.hero", "com.vellomar.hero2"}),
              "com.vellomar.hero3");
    EXPECT_TRUE(ReleaseNames::IsValidPackName(ProjectIdentity::PackageNameFor("9 ½", {})));
}

TEST_F(ProjectCreateScreenTest, ImportTakesTheFiveFoldersOfTypesAboveTwo) {
    struct Case {
        const char* what;
        std::string file;
        std::optional<int> type;
        std::string expected;  // the toast, or "dialog"
    };
    // The assets/ prefix is stripped on import. The database entry is there because its name
    // begins with "data": folders must match by whole name, not by prefix.
    const std::vector<FixtureEntry> files = {{"assets/data/system.json", "{}"},
                                             {"assets/image/character/hero.png", "png"},
                                             {"assets/bin/libgame.so", "elf"},
                                             {"assets/database/x.json", "no"}};
    // Types 4 and 3 are accepted; 2, 1 and a missing config lead to the dialog. The upper-case
    // extension shows that its case does not matter.
    for (const Case& c : std::vector<Case>{{"backup", "b.zip", 4, EventConst::ImportSuccess},
                                           {"plain game", "g.APK", 3, EventConst::ImportSuccess},
                                           {"packed game", "p.zip", 2, "dialog"},
                                           {"editor", "e.zip", 1, "dialog"},
                                           {"no config", "n.zip", std::nullopt, "dialog"}}) {
        const std::string name = std::string("imp-") + c.file;
        picked_ = Archive(c.file, c.type, files);
        Type(name);
        // Without this, a toast left by an earlier case could satisfy the check below.
        toasts_.clear();
        screen_->Import();
        Settle();
        EXPECT_FALSE(DialogManager::isWait()) << c.what;
        const fs::path folder = Root() / name;
        // A refused archive leaves the creation screen open, so once the dialog is confirmed the
        // next case reuses the same screen.
        if (c.expected == "dialog") {
            auto* d = OpenDialog(screen_);
            ASSERT_NE(d, nullptr) << c.what;
            EXPECT_EQ(d->view->m_title->Text(), EventConst::CantImport);
            Click(d->view->m_confirmBtn);
            EXPECT_FALSE(fs::exists(folder)) << c.what;
            continue;
        }
        ASSERT_FALSE(toasts_.empty()) << c.what;
        EXPECT_EQ(toasts_.back(), c.expected) << c.what;
        EXPECT_EQ(ReadFile(folder / "image" / "character" / "hero.png"), "png") << c.what;
        EXPECT_TRUE(fs::exists(folder / "data" / "system.json")) << c.what;
        EXPECT_FALSE(fs::exists(folder / "bin")) << c.what;
        EXPECT_FALSE(fs::exists(folder / "database")) << c.what;
        EXPECT_FALSE(fs::exists(folder / "config.txt")) << c.what;
        ASSERT_FALSE(results_.empty());
        EXPECT_EQ(results_.back().Timer, -1) << "an import is not credited yet";
        // The screen closed; open another creation screen for the next case.
        screen_ = static_cast<ProjectCreateUIController*>(
            ProjectListUIController::Seams().createProjectCreation(
                [this](const ScreenData& d) { list_->AddItem(d); }));
        StateManager::Instance()->Push(screen_);
        app_.Step(4);
    }
}

TEST_F(ProjectCreateScreenTest, UnsafeEntriesAreRefusedAndReportedAsMissingFiles) {
    // One warning for each of the three refused entries; the good one adds none.
    support::ExpectWarnings(3);
    fs::create_directories(tree_ / "outside");
    // From evil/data, the three parent steps climb to the folder above Root(). The last entry is a
    // link whose content is its target, the outside folder.
    picked_ = Archive("evil.zip", 4,
                      {{"assets/data/good.json", "good"},
                       {"assets/data/../../../outside/evil.json", "x"},
                       {"/assets/data/abs.json", "x"},
                       {"assets/image/link", (tree_ / "outside").string(), true}});
    Type("evil");
    screen_->Import();
    Settle();
    // Refused entries do not undo the import: the good file stays, and the toast tells the user
    // that something is missing.
    EXPECT_EQ(toasts_.back(), EventConst::SomeFileMiss);
    EXPECT_EQ(ReadFile(Root() / "evil" / "data" / "good.json"), "good");
    EXPECT_TRUE(fs::is_empty(tree_ / "outside"));
    EXPECT_FALSE(fs::exists(Root() / "evil" / "image" / "link"));
    EXPECT_FALSE(fs::exists(Root() / "data" / "abs.json"));
}

TEST_F(ProjectCreateScreenTest, AnUnreadableArchiveOrAnotherFileChangesNothing) {
    WriteFile(tree_ / "broken.zip", "not a zip");
    WriteFile(tree_ / "notes.txt", "text");
    Type("x");
    picked_ = "";
    screen_->Import();
    picked_ = (tree_ / "notes.txt").string();
    screen_->Import();
    Settle();
    // The text file is turned away without a toast, while a .zip that cannot be read is reported.
    EXPECT_TRUE(toasts_.empty()) << "a cancelled pick or another kind of file: silence";
    picked_ = (tree_ / "broken.zip").string();
    screen_->Import();
    Settle();
    EXPECT_EQ(toasts_.back(), EventConst::CheckFail);
    EXPECT_FALSE(fs::exists(Root() / "x"));
    EXPECT_EQ(picks_, 3);
}

TEST_F(ProjectCreateScreenTest, AnArchiveThatCannotBeExtractedLeavesNoFolderBehind) {
    support::ExpectWarnings(1);
    picked_ = Archive("vanishing.zip", 4, {{"assets/data/system.json", "{}"}});
    Type("half");
    screen_->Import();
    // Waiting here places the overwrite between the two stages: the check has passed on a good
    // archive, and extraction then meets a bad one. Overwriting earlier would give CheckFail
    // instead of ImportFail.
    ZipProxy::WaitIdle();  // the check has read the archive
    WriteFile(picked_, "no longer a zip");
    Settle();
    EXPECT_FALSE(DialogManager::isWait());
    EXPECT_EQ(toasts_.back(), EventConst::ImportFail);
    EXPECT_FALSE(fs::exists(Root() / "half"));
    EXPECT_TRUE(results_.empty()) << "the screen stays";
    EXPECT_EQ(Screens().size(), 2u);
}

TEST_F(ProjectCreateScreenTest, OpenFolderOffersProjectFoldersAndHandsBackTheChosenOne) {
    MakeProject("old");
    // A bare folder without project files, which the picker must leave out.
    fs::create_directories(Root() / "notaproject");
    screen_->OpenFolder();
    app_.Step(2);
    SelFolderUIController* picker = nullptr;
    // The picker is a child state of the creation screen, not an entry on the screen stack, so it
    // is found by its type.
    for (UState* c : screen_->children())
        if (auto* p = dynamic_cast<SelFolderUIController*>(c)) picker = p;
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Folders(), std::vector<std::string>{"old"});
    EXPECT_EQ(picker->title(), EventConst::OpenHaveProject);
    // Confirming without choosing a row first hands back "old", the only folder offered.
    Click(picker->View()->GetChildAs<ui::Component>("top")->GetChild("com_btn"));
    app_.Step(4);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].Name, "old");
    EXPECT_EQ(results_[0].Path, (Root() / "old").string());
    EXPECT_EQ(results_[0].Timer, 0);
}

TEST_F(ProjectCreateScreenTest, BackIsIgnoredWhileTheWaitOverlayShows) {
    engine::InputInjector inject(app_);
    DialogManager::ShowWait(EventConst::Creating);
    // The same key press is sent twice, first under the overlay and then after it has gone, so the
    // overlay alone accounts for the difference.
    inject.Back();
    app_.Step(4);
    EXPECT_EQ(Screens().size(), 2u);
    DialogManager::HideWait();
    app_.Step(6);
    inject.Back();
    app_.Step(6);
    EXPECT_EQ(Screens(), std::vector<std::string>{"ProjectListUIController"});
    EXPECT_TRUE(results_.size() == 1 && results_[0].Path.empty()) << "left without a result";
}

}  // namespace
