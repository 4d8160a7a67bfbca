/*
 * Runs a list editor on a real panel: taps and clicks go to the panel's list, buttons and name
 * field, and the checks read the record table, the toasts, the selection and two counters raised
 * by the editor's callbacks. The fixture makes a panel for each test, and Make fills a new table
 * and binds an editor to it. Editor and test share that table, so an edit shows in events_ at
 * once. Make must run before a test uses the editor or Ids.
 */
#include "editor/database/ListOperate.h"

#include <gtest/gtest.h>

#include "editor/EditorTestSupport.h"

namespace {

using namespace editortest;

class ListOperateTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        Host();
        // This state belongs to no editor instance, so a row index remembered by one test would
        // otherwise reach the next.
        ListOperateStatic::Release();
        panel_ = EventEditor::UI_ComEventPanel::CreateInstance();
        ASSERT_NE(panel_, nullptr);
        ui::Root::Inst().NormalLayer()->AddChild(panel_);
    }
    void TearDown() override {
        // The editor is dropped while its panel still exists, and the base class comes last
        // because the panel was added to the screen after its set-up.
        editor_.reset();
        panel_->Dispose();
        panel_.reset();
        EditorScreenTest::TearDown();
    }
    // Fills the table with ids equal to their positions and names ev0, ev1 and so on. The counters
    // are not set back, so a test compares them with a value it took earlier.
    void Make(int count) {
        events_ = std::make_shared<RecordList<CommonEvModel>>();
        for (int i = 0; i < count; ++i) {
            CommonEvModel e;
            e.id = i;
            e.name = "ev" + std::to_string(i);
            events_->push_back(e);
        }
        // The new editor is built before the assignment destroys the old one. A test that calls
        // Make again can reset editor_ first so that two editors never hold panel_ together.
        editor_ = std::make_unique<ListOperate<CommonEvModel>>(
            panel_->m_list, panel_->m_addbtn, panel_->m_subbtn, panel_->m_name->m_title,
            [this] { ++clicks_; }, [this] { ++refreshes_; });
        editor_->Init(events_);
    }
    // Lists the ids in table order, so that one comparison covers length, order and numbering.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& e : *events_) ids.push_back(e.id);
        return ids;
    }
    std::shared_ptr<EventEditor::UI_ComEventPanel> panel_;
    std::shared_ptr<RecordList<CommonEvModel>> events_;
    std::unique_ptr<ListOperate<CommonEvModel>> editor_;
    int clicks_ = 0, refreshes_ = 0;
};

TEST_F(ListOperateTest, AddingAppendsARecordWhoseIdIsItsPositionUpTo200) {
    Make(2);
    // With row 1 selected, the new record at index 2 would give itself away if adding also
    // selected it.
    TapRow(panel_->m_list, 1);
    Click(panel_->m_addbtn);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(panel_->m_list->NumItems(), 3);
    EXPECT_EQ(panel_->m_list->SelectedIndex(), 1) << "the selection does not move";
    EXPECT_EQ(toasts_, Names({"添加成功"}));
    // Grows the table from 3 to 200 records without the editor, which puts the next click right at
    // the limit.
    events_->resize(200);
    toasts_.clear();
    Click(panel_->m_addbtn);
    EXPECT_EQ(events_->size(), 200u);
    EXPECT_EQ(toasts_, Names({"已达最大值"}));
}

TEST_F(ListOperateTest, DeletingTakesTheLastRecordAskingTheFirstTimeAndKeepsOne) {
    Make(3);
    // Selecting the last row means that its removal must move the selection, here from 2 to 1.
    TapRow(panel_->m_list, 2);
    const int clicksBefore = clicks_;
    Click(panel_->m_subbtn);
    EXPECT_EQ(events_->size(), 3u) << "the first time asks";
    Answer(true);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
    EXPECT_EQ(panel_->m_list->SelectedIndex(), 1) << "the row before the removed one";
    EXPECT_EQ(ListOperateStatic::itemindex[0], 1);
    EXPECT_GT(clicks_, clicksBefore) << "the page shows the new selection";
    Click(panel_->m_subbtn);
    EXPECT_EQ(Ids(), (std::vector<int>{0}));
    // One toast stands after two deletions: the delete confirmed through the question leaves none,
    // the direct one does.
    EXPECT_EQ(toasts_, Names({"成功"}));
    Click(panel_->m_subbtn);
    EXPECT_EQ(Ids(), (std::vector<int>{0}));
    EXPECT_EQ(toasts_, Names({"成功", "至少保留1个"}));
}

TEST_F(ListOperateTest, RowsShowNumberAndNameAndTheFieldRenames) {
    Make(2);
    EXPECT_EQ(panel_->m_list->GetChildAt(0)->Text(), "01:ev0");
    TapRow(panel_->m_list, 1);
    panel_->m_name->m_title->SetText("Sunset");
    // Raised by hand to stand for leaving the field, which is when the text goes into the selected
    // record.
    panel_->m_name->m_title->DispatchEvent(ui::Events::kFocusOut);
    EXPECT_EQ((*events_)[1].name, std::optional<std::string>("Sunset"));
    EXPECT_EQ(panel_->m_list->GetChildAt(panel_->m_list->ItemIndexToChildIndex(1))->Text(),
              "02:Sunset");
}

TEST_F(ListOperateTest, TheLimitsRefuseWithoutAskingAndThe200thTakesId199) {
    struct Case {
        int count;
        bool add;
        std::vector<std::string> toasts;
        std::size_t sizeAfter;
    };
    // Both limits and the last step below the upper one: a delete at 1 and an add at 200 change
    // nothing, while 199 grows to 200.
    const Case cases[] = {
        {1, false, {"至少保留1个"}, 1},
        {200, true, {"已达最大值"}, 200},
        {199, true, {"添加成功"}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Make(c.count);
        toasts_.clear();
        // The cast gives both branches of the conditional the one type ui::Object*.
        Click(c.add ? static_cast<ui::Object*>(panel_->m_addbtn) : panel_->m_subbtn);
        EXPECT_EQ(OpenQuestion(), nullptr) << "a limit never asks";
        EXPECT_EQ(toasts_, c.toasts);
        ASSERT_EQ(events_->size(), c.sizeAfter);
        EXPECT_EQ(events_->back().id, int(c.sizeAfter) - 1);
        editor_.reset();
    }
}

TEST_F(ListOperateTest, OnlyTheFirstDeleteAsksEvenWhenItIsCancelled) {
    Make(4);
    Click(panel_->m_subbtn);
    ASSERT_NE(OpenQuestion(), nullptr);
    Answer(false);
    app_.Step(2);
    EXPECT_EQ(events_->size(), 4u) << "cancelled";
    EXPECT_TRUE(toasts_.empty());
    // Nothing has been deleted yet, but the question counts as asked, so this click removes id 3
    // at once.
    Click(panel_->m_subbtn);
    EXPECT_EQ(OpenQuestion(), nullptr);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(toasts_, Names({"成功"}));
}

TEST_F(ListOperateTest, DeletingKeepsAnEarlierSelectionAndMovesOneOnTheLastRow) {
    Make(5);
    TapRow(panel_->m_list, 1);
    editor_->isfirst = true;  // past the question
    Click(panel_->m_subbtn);
    EXPECT_EQ(events_->size(), 4u);
    EXPECT_EQ(panel_->m_list->SelectedIndex(), 1);
    TapRow(panel_->m_list, 3);
    // Taken after the tap, so that the tap's own callback is not counted with the delete.
    const int clicks = clicks_;
    Click(panel_->m_subbtn);
    EXPECT_EQ(events_->size(), 3u);
    EXPECT_EQ(panel_->m_list->SelectedIndex(), 2);
    EXPECT_EQ(ListOperateStatic::itemindex[0], 2);
    EXPECT_EQ(clicks_, clicks + 1) << "the page wrote its form and shows the new row";
}

// The page's panel is cached and may outlive the editor, or be torn down
// before it: either way the editor's handlers leave with it and nothing is
// touched after it went.
TEST_F(ListOperateTest, TheEditorLetsGoOfThePanelWhicheverGoesFirst) {
    for (const bool panelFirst : {false, true}) {
        SCOPED_TRACE(panelFirst ? "the panel goes first" : "the editor goes first");
        Make(2);
        // Each round has a panel of its own, since one round destroys it early while the fixture
        // still needs panel_ for its teardown.
        auto panel = EventEditor::UI_ComEventPanel::CreateInstance();
        ASSERT_NE(panel, nullptr);
        ui::Root::Inst().NormalLayer()->AddChild(panel);
        auto editor = std::make_unique<ListOperate<CommonEvModel>>(
            panel->m_list, panel->m_addbtn, panel->m_subbtn, panel->m_name->m_title, [] {},
            [] {});
        editor->Init(events_);
        // The first tap selects the row and the second opens the popup, so the editor is torn down
        // while it still has one open.
        TapRow(panel->m_list, 1);
        TapRow(panel->m_list, 1);
        ASSERT_NE(editor->Pop(), nullptr);
        if (panelFirst) {
            // Proves that the panel is really freed and not kept alive by the editor, so the reset
            // below runs with no panel left.
            std::weak_ptr<ui::Object> life = panel;
            panel->Dispose();
            panel.reset();
            ASSERT_TRUE(life.expired());
            editor.reset();
            continue;
        }
        editor.reset();
        // The buttons keep handlers of their own: what shows is that nothing happens.
        Click(panel->m_addbtn);
        Click(panel->m_subbtn);
        EXPECT_EQ(Ids(), (std::vector<int>{0, 1})) << "the buttons no longer edit the table";
        EXPECT_FALSE(panel->m_list->HasListener(ui::Events::kClickItem));
        EXPECT_FALSE(panel->m_list->itemRenderer);
        panel->Dispose();
    }
}

TEST_F(ListOperateTest, PasteNeedsACopyAndKeepsTheTargetsIdAndName) {
    Make(5);
    (*events_)[1].execute = 2;
    TapRow(panel_->m_list, 3);
    TapRow(panel_->m_list, 3);
    ASSERT_NE(editor_->Pop(), nullptr) << "a second tap on the selected row";
    Click(editor_->Pop()->m_paste);
    EXPECT_EQ(toasts_, Names({"没有数据可粘贴"}));
    EXPECT_EQ(editor_->Pop(), nullptr);
    TapRow(panel_->m_list, 1);
    TapRow(panel_->m_list, 1);
    Click(editor_->Pop()->m_copy);
    TapRow(panel_->m_list, 3);
    TapRow(panel_->m_list, 3);
    // Taken after the taps, so the difference of one belongs to the paste alone.
    const int refreshes = refreshes_;
    Click(editor_->Pop()->m_paste);
    const CommonEvModel& target = (*events_)[3];
    EXPECT_EQ(target.id, 3);
    EXPECT_EQ(target.name, std::optional<std::string>("ev3"));
    EXPECT_EQ(target.execute, 2);
    EXPECT_EQ(refreshes_, refreshes + 1);
    // The buffer pastes again, and is its own copy.
    (*events_)[1].execute = 0;
    TapRow(panel_->m_list, 4);
    TapRow(panel_->m_list, 4);
    Click(editor_->Pop()->m_paste);
    // Row 4 gets 2, the value at the time of the copy, although record 1 now holds 0.
    EXPECT_EQ((*events_)[4].execute, 2);
}

}  // namespace
