/*
 * Drives the project list screen by sending it UI events and checks what it shows, writes and asks
 * for. A test usually saves a list file, calls Open to push the screen, dispatches touches or
 * clicks and steps the app so that timers and screen changes can run. Results are read from the
 * widgets, from the files on disk and from what the fixture records: requests, opened projects,
 * toasts and quits. The order matters, because entering the screen reads the files, so they must
 * be in place before it is pushed or returned to.
 */
#include "projects/list/ProjectListUIController.h"

#include <gtest/gtest.h>

#include "ProjectsTestSupport.h"
#include "editor/database/ListOperate.h"
#include "projects/list/ProjectListFile.h"
#include "services/util/TimesTamp.h"
#include "support/ExpectedWarnings.h"
#include "support/UiPress.h"
#include "ui/List.h"

namespace {

using namespace projecttest;

// Adds to the screen fixture the helpers that fill the list file, open the screen and act on its
// rows and option menu.
class ProjectListScreenTest : public ProjectScreenTest {
  protected:
    // Writes the current list file with these projects, in the order added.
    void SaveList(const std::vector<std::string>& names) {
        ProjectListModel model;
        // The fixed creation time and the 60 seconds are what later checks build on, such as 60 +
        // 125 = 185. MakeProject creates the folder too, since Load drops entries without one.
        for (const auto& n : names) model.list.push_back({n, MakeProject(n), "1700000000", 60});
        bool unreadable = false;
        // An ASSERT in a helper leaves just the helper, so the calling test goes on after a
        // failure here.
        ASSERT_TRUE(ProjectListFile::Save(model, unreadable));
    }
    ProjectListUIController* Open() {
        screen_ = BaseController::CreateK<ProjectListUIController>();
        StateManager::Instance()->Push(screen_);
        // Gives the pushed screen a few steps to enter and build its rows before a test touches
        // them.
        app_.Step(6);
        return screen_;
    }
    // The row objects in display order.
    std::vector<EventEditor::UI_ProjectListItem*> Rows() {
        std::vector<EventEditor::UI_ProjectListItem*> rows;
        ui::List* list = screen_->View()->m_projectList;
        // A child of another type would become a null pointer here, and Titles would then crash on
        // it.
        for (int i = 0; i < list->NumChildren(); ++i)
            rows.push_back(dynamic_cast<EventEditor::UI_ProjectListItem*>(list->GetChildAt(i)));
        return rows;
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> t;
        for (auto* r : Rows()) t.push_back(r->m_title->Text());
        return t;
    }
    // Sent straight to the row, so neither position nor hit testing plays a part. Tests that need
    // those use the support::PressOn family instead.
    void ReleaseTouch(ui::Object* row) { row->DispatchEvent(ui::Events::kTouchEnd); }
    void TouchRow(ui::Object* row) { row->DispatchEvent(ui::Events::kTouchBegin); }
    // Sends the list's own item click. A complete simulated tap is TouchRow, ReleaseTouch and then
    // TapRow, because the screen decides from the touch events whether the click counts.
    void TapRow(ui::Object* row) {
        ui::EventContext ctx;
        ctx.data = row;
        screen_->View()->m_projectList->DispatchEvent(ui::Events::kClickItem, row);
    }
    // k is the position in the option menu: 0 asks about a backup, 1 about deleting. The menu must
    // have been opened by a long press first.
    void PickOption(int k) {
        ui::List* pop = screen_->View()->m_optionPop;
        screen_->View()->m_optionPop->DispatchEvent(ui::Events::kClickItem, pop->GetChildAt(k));
    }
    // Expects exactly two pending requests and matches them by address, so the order in which the
    // screen sent them does not matter. Whatever is not the update address gets the notice text.
    void AnswerAll(const std::string& version, const std::string& notice) {
        ASSERT_EQ(requests_.size(), 2u);
        for (std::size_t i = 0; i < requests_.size(); ++i)
            answers_[i](Answer(requests_[i] == Config::UpdateURL() ? version : notice));
    }
    // Set by Open. A test that calls StateManager::DestroyOnQuit has to call Open again before
    // using it.
    ProjectListUIController* screen_ = nullptr;
};

TEST_F(ProjectListScreenTest, NewestProjectIsOnTopAndTheEmptyHintShowsOnlyWithoutProjects) {
    Open();
    EXPECT_TRUE(screen_->View()->m_n10->Visible()) << "no list file: the hint";
    EXPECT_FALSE(fs::exists(Config::New2ListPath())) << "nothing written at start";
    // Closes the first screen and drops its recorded requests and answers, so the second Open
    // starts from a clean state with a list file in place.
    StateManager::DestroyOnQuit();
    app_.Step(2);
    requests_.clear();
    answers_.clear();

    SaveList({"first", "second", "third"});
    Open();
    // The rows run opposite to the file, where new projects are appended at the end.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"third", "second", "first"}));
    auto* top = Rows().front();
    EXPECT_EQ(top->m_path->Text(), (Root() / "third").string());
    EXPECT_EQ(top->m_create->Text(),
              EventConst::StartTime + TimesTamp::GetTimeFormat("1700000000"));
    EXPECT_EQ(top->m_timer->Text(), EventConst::Duration + TimesTamp::parseTimeSeconds(60, 1));
    EXPECT_EQ(top->m_icon->Url(), "nocache://" + (Root() / "third").string() + "/icon/icon.png");
    EXPECT_FALSE(screen_->View()->m_n10->Visible());
    EXPECT_EQ(screen_->title(), "Vellomar");
}

TEST_F(ProjectListScreenTest, EnteringCreditsTheEditingTimeOnceAndDeletesTheFile) {
    // Two entries share the name A to show that both are credited.
    SaveList({"A", "B", "A"});
    Open();
    // Written after Open on purpose: the first entering would already have consumed it, and this
    // test is about coming back.
    WriteFile(Config::StatisticsPath(), R"({"name":"A","timer":125})");
    // A screen above it closes: the list is entered again.
    auto* above = BaseController::CreateK<SettingUIController>();
    StateManager::Instance()->Push(above);
    app_.Step(4);
    StateManager::Instance()->Pop();
    app_.Step(4);
    EXPECT_FALSE(fs::exists(Config::StatisticsPath()));
    std::vector<std::int32_t> timers;
    // Read back from disk, which proves that the credited times were saved: 60 + 125 = 185 for
    // both A entries, and B stays at 60.
    for (const auto& e : ProjectListFile::Load().model.list) timers.push_back(e.Timer);
    EXPECT_EQ(timers, (std::vector<std::int32_t>{185, 60, 185}));
    EXPECT_EQ(screen_->Entries()[0]->Timer, 185) << "the shared entry itself";

    // A zero time still has to remove the statistics file, but it changes no entry.
    WriteFile(Config::StatisticsPath(), R"({"name":"A","timer":0})");
    // Taken just before the screen is entered again; a rewrite of the list would move this time.
    const auto before = fs::last_write_time(Config::New2ListPath());
    StateManager::Instance()->Push(BaseController::CreateK<SettingUIController>());
    app_.Step(4);
    StateManager::Instance()->Pop();
    app_.Step(4);
    EXPECT_FALSE(fs::exists(Config::StatisticsPath()));
    EXPECT_EQ(fs::last_write_time(Config::New2ListPath()), before) << "nothing to save";
}

TEST_F(ProjectListScreenTest, ALongPressOpensTheOptionsAndATapOpensTheProjectOtherwise) {
    SaveList({"A", "B"});
    Open();
    // The top row is B, which was saved last. Entries() keeps the file order, so the same project
    // is Entries()[1].
    auto* row = Rows()[0];
    TouchRow(row);
    ReleaseTouch(row);
    TapRow(row);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], screen_->Entries()[1]) << "the listed entry itself, the newest";

    TouchRow(row);
    app_.Step(12);  // past the long press
    // Index 1 of this controller means the option menu is open, 0 that it is closed.
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 1);
    // The finger still has to come up after a long press, and the toolkit then reports a click.
    // That click must not open the project behind the menu.
    ReleaseTouch(row);
    TapRow(row);
    EXPECT_EQ(opened_.size(), 1u) << "the release after a long press opens nothing";
    Click(screen_->View()->m_mask);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0);

    TouchRow(row);
    // Arrives between the press and the moment the long press would fire, so it has to cancel both
    // that timer and the click after the release.
    screen_->View()->m_projectList->DispatchEvent(ui::Events::kScroll);
    app_.Step(12);
    ReleaseTouch(row);
    TapRow(row);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0) << "a scroll cancels the long press";
    EXPECT_EQ(opened_.size(), 1u) << "and the tap";
}

// A real tap: the release reaches the row through the toolkit, not by a call
// the test makes on the row, and the tap's own screen change covers the list.
TEST_F(ProjectListScreenTest, ATapOrAPressThatLeavesNeverOpensTheOptionsLater) {
    SaveList({"A", "B"});
    Open();
    auto* row = Rows()[0];
    support::PressOn(*row);
    support::ReleaseOn(*row);
    // Waits longer than a long press needs. A timer that the release failed to stop would open the
    // menu in this time.
    app_.Step(12);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0) << "a tap is no long press";

    support::PressOn(*row);
    // Moves 80 down from the middle of the row while the finger stays down, then waits past the
    // long press before letting go elsewhere.
    support::MoveTo({support::ScreenCentreOf(*row).x, support::ScreenCentreOf(*row).y + 80});
    app_.Step(12);
    support::ReleaseAt({10, 10});
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0) << "a press that moved away";

    // Held while another screen covers the list, then back.
    support::PressOn(*row);
    // The list loses the screen while the press is still running, and the release lands on the
    // other screen. The row therefore gets no release of its own to end the press.
    StateManager::Instance()->Push(BaseController::CreateK<SettingUIController>());
    app_.Step(12);
    support::ReleaseAt({10, 10});
    StateManager::Instance()->Pop();
    app_.Step(4);
    EXPECT_EQ(StateManager::Instance()->CurState(), screen_);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0) << "a press that left with its screen";

    // The counterpart to the checks above: the same press, left alone, does open the menu, so
    // their zeros are not due to a press that had no effect.
    support::PressOn(*row);
    app_.Step(12);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 1) << "held still it still opens them";
    support::ReleaseOn(*row);
}

TEST_F(ProjectListScreenTest, DeletingRemovesTheRowAfterTheFolderIsGoneAndKeepsTheListFile) {
    SaveList({"A", "B"});
    Open();
    TouchRow(Rows()[0]);
    app_.Step(12);
    // Option 1 asks for confirmation; the folder is removed after the dialog's confirm button.
    PickOption(1);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0) << "the pop closes at once";
    auto* ask = OpenDialog(screen_);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->view->m_title->Text(), EventConst::ConfirmDelete);
    Click(ask->view->m_confirmBtn);
    // The overlay is up while the deletion is pending; Settle lets the work finish, and the
    // overlay must be gone afterwards.
    EXPECT_TRUE(DialogManager::isWait());
    Settle();
    EXPECT_FALSE(DialogManager::isWait());
    EXPECT_FALSE(fs::exists(Root() / "B"));
    EXPECT_TRUE(fs::exists(Root() / "A"));
    EXPECT_EQ(Titles(), std::vector<std::string>{"A"});
    EXPECT_EQ(toasts_.back(), EventConst::Success);
    // The file still lists both projects, but Load drops B because its folder no longer exists.
    EXPECT_EQ(ProjectListFile::Load().model.list.size(), 1u) << "the next start drops it";
    EXPECT_NE(ReadFile(Config::New2ListPath()).find("/B\""), std::string::npos)
        << "the file is not written for a deletion";
}

TEST_F(ProjectListScreenTest, AnEntryThatIsNoProjectFolderOfTheRootIsNeverDeleted) {
    support::ExpectWarnings(1);
    fs::create_directories(tree_ / "precious");
    WriteFile(tree_ / "precious" / "keep.txt", "keep");
    // The entry sits directly inside the root by name, yet it links to a folder outside. Load
    // keeps it because the link leads to an existing folder, so the refusal has to come from the
    // deletion itself.
    fs::create_directory_symlink(tree_ / "precious", Root() / "linked");
    ProjectListModel model;
    model.list.push_back({"linked", (Root() / "linked").string(), "1", 0});
    bool unreadable = false;
    ASSERT_TRUE(ProjectListFile::Save(model, unreadable));
    Open();
    ASSERT_EQ(Rows().size(), 1u);
    TouchRow(Rows()[0]);
    app_.Step(12);
    PickOption(1);
    Click(OpenDialog(screen_)->view->m_confirmBtn);
    Settle();
    EXPECT_FALSE(DialogManager::isWait()) << "never a stuck overlay";
    EXPECT_EQ(toasts_.back(), EventConst::DeleteFail);
    // Following the link would have removed this file, so its text shows that the target was left
    // alone.
    EXPECT_EQ(ReadFile(tree_ / "precious" / "keep.txt"), "keep");
    EXPECT_EQ(screen_->Entries().size(), 1u) << "the entry stays";
}

TEST_F(ProjectListScreenTest, TheBackupAsksFirstAndSetsTheProjectBeforePublishing) {
    SaveList({"Quest"});
    std::vector<std::string> backups;
    ProjectListUIController::Seams().createBackup = [&](const std::string& appname) {
        // Records Config::ProjectPath at the moment of the call. Setting the path after creating
        // the screen would leave the wrong value behind the "@". The null result stands for a
        // screen that could not be created and leads to the failure toast.
        backups.push_back(appname + "@" + Config::ProjectPath);
        return static_cast<BaseController*>(nullptr);
    };
    support::ExpectWarnings(1);  // no publishing screen in this test
    Open();
    TouchRow(Rows()[0]);
    app_.Step(12);
    PickOption(0);
    auto* ask = OpenDialog(screen_);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->view->m_title->Text(), EventConst::CompressZip);
    Click(ask->view->m_confirmBtn);
    EXPECT_EQ(backups, std::vector<std::string>{"Quest@" + (Root() / "Quest").string()});
    EXPECT_EQ(toasts_.back(), EventConst::BackupFail);
}

TEST_F(ProjectListScreenTest, AddingKeepsOneEntryPerPathAndSaves) {
    Open();
    auto add = [&](const std::string& name) {
        auto entry = std::make_shared<ProjectListItemModel>();
        entry->Name = name;
        entry->Path = MakeProject("same");
        entry->Create = "5";
        screen_->AddItem(entry);
    };
    // A null entry is ignored and does not cause a save, so the file must still be missing.
    screen_->AddItem(nullptr);
    EXPECT_FALSE(fs::exists(Config::New2ListPath()));
    // Both calls use the folder "same". The second is dropped although its name differs, because
    // the path identifies a project, and the first name stays.
    add("one");
    add("two");
    ASSERT_EQ(ProjectListFile::Load().model.list.size(), 1u);
    EXPECT_EQ(ProjectListFile::Load().model.list[0].Name, "one");
}

TEST_F(ProjectListScreenTest, TheUpdateDotAndTheNoticeFollowVersionAndDate) {
    // The date of the last notice marked as read. A notice shows up when its date is later than
    // this one.
    Config::SetNotice("2024.1.5");
    struct Case {
        std::string version;
        bool dot;
        std::string date;
        bool notice;
    };
    const std::string installed = Config::Version();
    // Dates are compared by their numbers: 2024.1.10 is later than 2024.1.5, although as text it
    // would sort before it. Underscores work as separators too. The dot needs a version above the
    // installed one, so an equal or lower version leaves it hidden.
    for (const Case& c : std::vector<Case>{{installed, false, "2024.1.5", false},
                                           {"99.0.0", true, "2024.1.10", true},
                                           {"0.0.1", false, "2023.12.31", false},
                                           {"not json", false, "2024_1_6", true}}) {
        requests_.clear();
        answers_.clear();
        Open();
        // The last case sends text that is no JSON as the version answer. The dot stays off, and
        // the notice must still appear, since the two answers are handled independently.
        const std::string version =
            c.version == "not json" ? "oops" : R"({"version":")" + c.version + R"("})";
        AnswerAll(version,
                  R"({"date":")" + c.date +
                      R"(","title":"T","content":"[img]x[/img]see [url=https://a.b]x[/url]"})");
        EXPECT_EQ(screen_->View()->m_top->m_moreBtn->m_n7->Visible(), c.dot) << c.version;
        BBSDialogUIController* bbs = nullptr;
        // The notice is a child state of the list screen, and a closed one may still be among the
        // children, so it must also be running to count.
        for (UState* child : screen_->children())
            if (auto* b = dynamic_cast<BBSDialogUIController*>(child); b && b->isRunning()) bbs = b;
        EXPECT_EQ(bbs != nullptr, c.notice) << c.date;
        if (bbs) {
            // The image tag is gone along with its content, while the link stays as it was.
            EXPECT_EQ(bbs->view->m_title->Text(), "see [url=https://a.b]x[/url]");
            Click(bbs->view->m_confirmBtn);
            EXPECT_EQ(Config::Notice(), c.date) << "confirming marks it read";
            // Confirming stored this case's date, which would hide the notice of a later case, so
            // the starting date is restored.
            Config::SetNotice("2024.1.5");
        }
        // The next pass opens a new screen, so the old one and its dialogs have to go first.
        StateManager::DestroyOnQuit();
        DialogManager::Reset();
        app_.Step(2);
    }
}

TEST_F(ProjectListScreenTest, EnteringForgetsTheRememberedDatabaseRows) {
    // Any value other than 0 would do; it makes the reset on entering visible.
    ListOperateStatic::itemindex.fill(3);
    Open();
    for (int row : ListOperateStatic::itemindex) EXPECT_EQ(row, 0);
}

TEST_F(ProjectListScreenTest, BackAsksBeforeQuitting) {
    Open();
    Click(screen_->View()->m_top->m_back_btn);
    auto* ask = OpenDialog(screen_);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->view->m_title->Text(), EventConst::ConfirmQuit);
    Click(ask->view->m_cancelBtn);
    EXPECT_EQ(quits_, 0);
    Click(screen_->View()->m_top->m_back_btn);
    // Looked up anew, because the cancelled dialog is finished and the second press on back opened
    // another.
    Click(OpenDialog(screen_)->view->m_confirmBtn);
    EXPECT_EQ(quits_, 1);
}

}  // namespace
