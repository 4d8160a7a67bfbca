/*
 * Exercises the event editor screen: page operations, property pop-ups, pickers, the route dialog
 * and the ways of leaving. The fixture pushes an editor for a given event and records what its
 * callback returns, a whole event after a confirm and an empty optional after a discard. In
 * between, the tests act on the widgets and compare the editor's working copy, emodel, with what
 * the panel shows. Frames are stepped after actions that open or close screens, before the outcome
 * is checked. The copied page and the table of dialogs outlive a single editor, so tests that
 * depend on them reset them.
 */
#include "editor/events/EventEditorUIController.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/RecordCompare.h"
#include "editor/EditorTestSupport.h"
#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "editor/events/dialogs/MoveUIController.h"
#include "editor/events/palette/EventOpUIController.h"
#include "editor/pickers/SelectCharUIController.h"
#include "editor/pickers/SelectListUIController.h"
#include "editor/pickers/ValueUIController.h"
#include "ui/Loader.h"
#include "ui/TextField.h"

namespace {

using namespace editortest;

// Stands in for the move-route dialog: it hands back the route it was given
// with one more step, or nothing.
class FakeRouteDialog : public CommandDialog<MoveModel, EventEditor::UI_MovePanel> {
  public:
    // Static because the dialog is created from its registered type, which leaves the test no
    // pointer of its own. The test sets it to null between two openings, so a non-null value
    // proves that a new dialog was shown.
    static inline FakeRouteDialog* last = nullptr;
    // Length of the route as it was handed over. It starts at -1, which no real length can equal.
    static inline int given = -1;
    void Confirm() { ClickConfirm(); }
    void Cancel() { ClickReturn(); }

  protected:
    void ShowRecord() override {
        last = this;
        given = static_cast<int>(record.moveList.size());
    }
    bool WriteRecord(MoveModel& out) override {
        // Inserting at the front keeps the existing entries behind the new one, so a route of one
        // entry becomes two with the new step at index 0.
        out.moveList.insert(out.moveList.begin(), Poly<CommandItemModel>(MoveItemModel(3)));
        return true;
    }
};

// A page told apart from the others by its graphic's cell.
EventPageModel Marked(int mark) {
    EventPageModel page;
    page.HeadIndex = mark;
    return page;
}

class EventEditorTest : public EditorScreenTest {
  public:
    void SetUp() override {
        EditorScreenTest::SetUp();
        // Five names give the valid indexes 0 to 4, and sw1 is at index 0. A later test relies on
        // 9 being beyond them.
        for (int i = 1; i <= 5; ++i) SingleData::switches->push_back("sw" + std::to_string(i));
        for (int i = 1; i <= 5; ++i) SingleData::variables->push_back("var" + std::to_string(i));
        // A fresh list makes Slime the sole enemy, at index 0, which is what a tag of 0 refers to
        // in the tests below.
        SingleData::enemys = std::make_shared<RecordList<EnemyModel>>();
        EnemyModel slime;
        slime.id = 0;
        slime.name = "Slime";
        SingleData::enemys->push_back(slime);
        Host();
    }
    static MapElementModel EventWith(int pages) {
        MapElementModel e;
        e.Id = 7;
        e.Name = "Door";
        // The list is made present even for zero pages, so a test that wants it absent has to
        // reset it afterwards.
        e.PageList.emplace();
        // Marks start at 1, which leaves 0 to identify a page added by the editor itself.
        for (int i = 0; i < pages; ++i) e.PageList->push_back(Marked(i + 1));
        return e;
    }
    EventEditorUIController* Open(MapElementModel event, bool link = false) {
        // Results of an editor opened earlier in the same test are dropped, so the counts concern
        // this opening alone.
        results_.clear();
        editor_ = EventEditorUIController::Inst(
            std::move(event),
            [this](const ScreenData& d) {
                // A result that holds no event is recorded as an empty optional and not skipped.
                // That lets a test tell a discard from a callback that never ran.
                const auto* e = d.Holds<MapElementModel>() ? d.Get<MapElementModel>() : nullptr;
                results_.push_back(e ? std::optional<MapElementModel>(*e) : std::nullopt);
            },
            link);
        StateManager::Instance()->Push(editor_);
        app_.Step(6);
        return editor_;
    }
    EventEditor::UI_EventPanel& Panel() { return *editor_->view; }
    EventEditor::UI_EventPage& PagePanel() { return *Panel().m_eventlayer; }
    std::vector<int> Marks() {
        std::vector<int> marks;
        for (const auto& p : *editor_->emodel.PageList) marks.push_back(p.HeadIndex);
        return marks;
    }
    int Highlight() { return PagePanel().m_evenPageList->SelectedIndex(); }
    void TapPage(int index) { TapRow(PagePanel().m_evenPageList, index); }
    // The panel's page switch moved as a tap on a property button moves it.
    void OpenPop(int page) { Panel().m_c1->SetSelectedIndex(page); }
    void Back() { Click(Panel().m_top->m_back_btn); }
    void Confirm() { Click(Panel().m_top->m_com_btn); }

    EventEditorUIController* editor_ = nullptr;
    std::vector<std::optional<MapElementModel>> results_;
};

TEST_F(EventEditorTest, PageOperationsPlaceAndHighlightAsThePanelSays) {
    struct Case {
        const char* name;
        int pages;
        int current;
        std::function<void(EventEditorTest&)> act;
        std::vector<int> marks;
        int pageIndex;
        int highlight;
        std::vector<std::string> toasts;
    };
    // A new page goes directly behind the current one. With index 2 current, marks 1 2 3 4 5
    // become 1 2 3 0 4 5, while the current index and the highlight stay at 2.
    const Case cases[] = {
        {"add while 3 of 5 is current",
         5,
         2,
         [](EventEditorTest& t) { Click(t.PagePanel().m_addBtn); },
         {1, 2, 3, 0, 4, 5},
         2,
         2,
         {"成功"}},
        {"paste at the last",
         5,
         4,
         [](EventEditorTest& t) {
             // The page at index 1 is copied and pasted behind index 4. The highlight goes to the
             // new row 5 while pageIndex stays at 4, which is why the two are checked separately.
             t.TapPage(1);
             Click(t.PagePanel().m_copyBtn);
             t.TapPage(4);
             Click(t.PagePanel().m_pasteBtn);
         },
         {1, 2, 3, 4, 5, 2},
         4,
         5,
         {"成功", "成功"}},
        {"remove the last of 3",
         3,
         2,
         [](EventEditorTest& t) {
             // With index 2 of three pages gone, nothing follows it, so the current page falls
             // back to index 1.
             Click(t.PagePanel().m_removeBtn);
             Answer(true);
         },
         {1, 2},
         1,
         1,
         {"成功"}},
        {"remove cancelled",
         3,
         1,
         [](EventEditorTest& t) {
             Click(t.PagePanel().m_removeBtn);
             Answer(false);
         },
         {1, 2, 3},
         1,
         1,
         {}},
        {"remove the only page",
         1,
         0,
         [](EventEditorTest& t) { Click(t.PagePanel().m_removeBtn); },
         {1},
         0,
         0,
         {"至少保留1个"}},
        {"add at 20",
         20,
         0,
         [](EventEditorTest& t) { Click(t.PagePanel().m_addBtn); },
         {},
         0,
         0,
         {"最多20个页面"}},
        {"paste without a copied page",
         2,
         0,
         [](EventEditorTest& t) { Click(t.PagePanel().m_pasteBtn); },
         {1, 2},
         0,
         0,
         {"没有数据可粘贴"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copied page is shared by all editors. Without this reset the last case would still
        // find the one copied in the paste case and would not get its message.
        SingleData::pagecopy.reset();
        Open(EventWith(c.pages));
        if (c.current != 0) TapPage(c.current);
        ASSERT_EQ(editor_->pageIndex, c.current);
        // Messages from opening the editor and choosing the page are dropped, so only those of the
        // action are compared.
        toasts_.clear();
        c.act(*this);
        app_.Step(2);
        // Empty marks stand for the case at the limit, where an unchanged size of 20 is enough to
        // show that no page was added.
        if (!c.marks.empty())
            EXPECT_EQ(Marks(), c.marks);
        else
            EXPECT_EQ(editor_->emodel.PageList->size(), 20u);
        EXPECT_EQ(editor_->pageIndex, c.pageIndex);
        EXPECT_EQ(Highlight(), c.highlight);
        EXPECT_EQ(toasts_, c.toasts);
        EXPECT_EQ(PagePanel().m_evenPageList->NumItems(), int(editor_->emodel.PageList->size()));
        Back();
        app_.Step(3);
    }
}

TEST(EventPageOptionsText, FivePartsFromTheFlags) {
    struct Case {
        int run, idle, pass, freeze, top;
        const char* text;
    };
    // Values beyond 0 and 1 are included: pass 2 reads as impassable, freeze 2 as a fixed
    // direction and top 5 as the top layer. With neither run nor idle set, the first part is empty
    // but its line break stays.
    const Case cases[] = {
        {1, 0, 0, 0, 0, "运动\n不可通行\n自由转向\n普通层显示"},
        {0, 1, 1, 1, 1, "静止\n可以通行\n固定朝向\n顶层显示"},
        {1, 1, 0, 2, 0, "运动静止\n不可通行\n固定朝向\n普通层显示"},
        {0, 0, 2, 0, 5, "\n不可通行\n自由转向\n顶层显示"},
    };
    for (const Case& c : cases) {
        EventPageModel page;
        page.run = c.run;
        page.idle = c.idle;
        page.Pass = c.pass;
        page.FreezeDir = c.freeze;
        page.TopLayer = c.top;
        EXPECT_EQ(EventPagePops::OptionsText(page), c.text);
    }
}

TEST_F(EventEditorTest, AnEditMadeByTapsAndKeysComesBackOnConfirm) {
    Open(EventWith(1));
    TapOn(Panel().m_top->m_plus_btn);
    // The selected index of m_c1 tells what is open: 0 is nothing and 3 the page panel. The
    // pop-ups used in these tests are 1 for the trigger, 2 for appearance, 5 for options and 6 for
    // movement.
    ASSERT_EQ(Panel().m_c1->SelectedIndex(), 3) << "the page panel";
    TapOn(PagePanel().m_addBtn);
    app_.Step(2);
    TapOn(PagePanel().m_evenPageList->GetChildAt(1));
    EXPECT_EQ(editor_->pageIndex, 1);
    input_.Back();
    app_.Step(2);
    ASSERT_EQ(Panel().m_c1->SelectedIndex(), 0) << "back closed the page panel";
    TapOn(Panel().m_morebtn);
    ASSERT_EQ(Panel().m_c1->SelectedIndex(), 5) << "the options pop-up";
    TapOn(Panel().m_moreOption->m_passbtn);
    app_.Step(12);  // the back key's throttle
    input_.Back();
    app_.Step(2);
    EXPECT_EQ(Panel().m_c1->SelectedIndex(), 0);
    // The tap gives the title the input focus. The typed text is added to the name already there,
    // so Door becomes DoorGate.
    TapOn(Panel().m_top->m_title);
    input_.Text("Gate");
    app_.Step(2);
    TapOn(Panel().m_top->m_com_btn);
    app_.Step(2);
    ASSERT_FALSE(results_.empty());
    ASSERT_TRUE(results_.back().has_value());
    const MapElementModel& got = *results_.back();
    ASSERT_EQ(got.PageList->size(), 2u);
    // Page index 1 was current when the pass button was tapped, so its flag changes and that of
    // page 0 must not.
    EXPECT_EQ((*got.PageList)[1].Pass, 1);
    EXPECT_EQ((*got.PageList)[0].Pass, 0);
    EXPECT_EQ(got.Name, std::optional<std::string>("DoorGate"));
}

TEST_F(EventEditorTest, PageRowsAreNumberedFromOne) {
    Open(EventWith(3));
    ui::List* list = PagePanel().m_evenPageList;
    ASSERT_EQ(list->NumChildren(), 3);
    EXPECT_EQ(list->GetChildAt(0)->Text(), "子项 1");
    EXPECT_EQ(list->GetChildAt(2)->Text(), "子项 3");
}

TEST_F(EventEditorTest, ClearingAPageLeavesOneInsertionLineAndANewEngine) {
    // The second page gets a command in front of its closing line, so that clearing has something
    // to remove.
    MapElementModel event = EventWith(2);
    (*event.PageList)[1].CommandList.insert((*event.PageList)[1].CommandList.begin(),
                                            Poly<CommandItemModel>(DialogModel{}));
    Open(event);
    TapPage(1);
    // Holding the old engine keeps its address in use. A new one therefore cannot be allocated at
    // the same place, which would make the comparison below fail by chance.
    auto before = DataManager::Get<CommandDataServer>();
    Click(PagePanel().m_clearBtn);
    Answer(true);
    const auto& list = editor_->emodel.PageList->at(1).CommandList;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->type, "AddModel");
    auto after = DataManager::Get<CommandDataServer>();
    EXPECT_NE(after, before) << "the list is shown again with a new engine";
    // Addresses are compared, not contents: the engine has to work on the page's own list, since
    // edits to a copy would never reach the event.
    EXPECT_EQ(&after->GetData(), &list);
    EXPECT_EQ(Panel().m_eventList->NumItems(), 1);
    // A page holding only its closing line has nothing to clear.
    toasts_.clear();
    Click(PagePanel().m_clearBtn);
    EXPECT_EQ(toasts_, Names({"没有命令可清除"}));
}

TEST_F(EventEditorTest, APageCopiedInOneEventPastesIntoTheNextOne) {
    Open(EventWith(2));
    TapPage(1);
    Click(PagePanel().m_copyBtn);
    // The first event is left without confirming, yet the copied page must survive. Its mark 2
    // then appears behind the single page of the next event.
    Back();
    app_.Step(3);
    Open(EventWith(1));
    Click(PagePanel().m_pasteBtn);
    EXPECT_EQ(Marks(), (std::vector<int>{1, 2}));
}

TEST_F(EventEditorTest, TheShownPageTakesEditsWhilePagesAreAddedPastedAndRemoved) {
    // The map editor hands the event over as a copy whose page list is full, so
    // the first added page is the one that would move every page.
    Open(EventWith(1));
    // This one engine is kept through all the insertions below, so it would be left with a stale
    // list if adding a page moved the shown page in memory.
    auto engine = DataManager::Get<CommandDataServer>();
    ASSERT_TRUE(engine);
    auto edit = [](const std::shared_ptr<CommandDataServer>& e) {
        // One run of edit adds exactly one command to the list the engine works on, which is what
        // the size checks count.
        e->OperateItem(0, 0, false, -1);
        e->OperateItem(Poly<CommandItemModel>(DialogModel{}));
    };
    Click(PagePanel().m_copyBtn);
    // The limit of 100 rounds ends the loop even if adding or pasting stops working. The size
    // check after it then fails instead of the test hanging.
    for (int i = 0; i < 100 && int(editor_->emodel.PageList->size()) < EventEditorUIController::kMaxPages; ++i) {
        // Even rounds paste and odd rounds add, so both ways of inserting run while the list grows
        // from 1 page to 20.
        Click(i % 2 ? PagePanel().m_addBtn : PagePanel().m_pasteBtn);
        // A tap, a scroll or a dialog result reaches the shown page's list after each one.
        edit(engine);
    }
    app_.Step(2);
    ASSERT_EQ(int(editor_->emodel.PageList->size()), EventEditorUIController::kMaxPages);
    ASSERT_EQ(editor_->pageIndex, 0);
    const auto& first = editor_->emodel.PageList->at(0).CommandList;
    EXPECT_EQ(&engine->GetData(), &first);
    // The closing line is the 1, and the 19 are the edits made after each of the nineteen
    // insertions.
    EXPECT_EQ(first.size(), 1u + 19u);

    // The shown page removed: the next one is shown, and an edit through the
    // engine kept from before lands in a list still alive, never in freed memory.
    Click(PagePanel().m_removeBtn);
    Answer(true);
    app_.Step(2);
    EXPECT_EQ(int(editor_->emodel.PageList->size()), EventEditorUIController::kMaxPages - 1);
    edit(engine);
    auto shown = DataManager::Get<CommandDataServer>();
    ASSERT_NE(shown, engine);
    EXPECT_EQ(&shown->GetData(), &editor_->emodel.PageList->at(0).CommandList);
    edit(shown);
    // Each insertion went directly behind page 0, so the last one, a paste in round 18, is now
    // shown. It was copied before any edit and holds one line, and the edit through the new engine
    // makes two. An edit that strayed in from the old engine would make three.
    EXPECT_EQ(editor_->emodel.PageList->at(0).CommandList.size(), 2u);
    Confirm();
    app_.Step(3);
    ASSERT_EQ(results_.size(), 1u);
    ASSERT_TRUE(results_[0]);
    EXPECT_EQ(results_[0]->PageList->size(), std::size_t(EventEditorUIController::kMaxPages - 1));
}

TEST_F(EventEditorTest, EachShownPageGetsANewEngineOverItsOwnList) {
    Open(EventWith(3));
    auto first = DataManager::Get<CommandDataServer>();
    ASSERT_TRUE(first);
    EXPECT_EQ(&first->GetData(), &editor_->emodel.PageList->at(0).CommandList);
    // The first engine is still held here, so the difference in pointers shows a new object and
    // not a reused address.
    TapPage(2);
    auto third = DataManager::Get<CommandDataServer>();
    EXPECT_NE(third, first);
    EXPECT_EQ(&third->GetData(), &editor_->emodel.PageList->at(2).CommandList);
    EXPECT_EQ(editor_->commandData(), third);
}

TEST_F(EventEditorTest, BackDiscardsEveryChangeAndConfirmHandsBackTheEditedEvent) {
    Open(EventWith(2));
    Click(PagePanel().m_addBtn);
    // The back button in the panel drops the added page without asking. The back key, tested
    // separately below, asks first.
    Back();
    app_.Step(2);
    ASSERT_FALSE(results_.empty());
    EXPECT_FALSE(results_.back().has_value()) << "back hands back nothing";

    Open(EventWith(2));
    Click(PagePanel().m_addBtn);
    Panel().m_top->m_title->SetText("Gate");
    // The enemy picker: row 1 is the first enemy under "普通事件".
    Click(Panel().m_ebtn);
    // Pickers are added as children of the editor, so the newest one is the last child. The route
    // dialog is different: it becomes the current state.
    auto* picker = dynamic_cast<SelectListUIController*>(editor_->children().back());
    ASSERT_NE(picker, nullptr);
    app_.Step(4);
    EXPECT_EQ(picker->model().front().name, std::optional<std::string>("普通事件"));
    TapRow(picker->View()->m_imageList, 1);
    EXPECT_EQ(Panel().m_ebtn->Text(), "Slime");
    Confirm();
    app_.Step(2);
    ASSERT_TRUE(results_.back().has_value());
    const MapElementModel& got = *results_.back();
    EXPECT_EQ(got.PageList->size(), 3u);
    EXPECT_EQ(got.Name, std::optional<std::string>("Gate"));
    // The tag is the enemy's index, not the picker's row: row 1 less the leading row for plain
    // events gives 0.
    EXPECT_EQ(got.tag, 0);
    EXPECT_EQ(got.Id, 7);
}

TEST_F(EventEditorTest, TheBackKeyAsksBeforeItDropsTheEditedEvent) {
    // Untouched, even with a name the record did not have: leaves at once.
    MapElementModel unnamed = EventWith(2);
    unnamed.Name.reset();
    Open(unnamed);
    input_.Back();
    app_.Step(4);
    EXPECT_EQ(OpenQuestion(), nullptr);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_FALSE(results_.back().has_value());

    struct Case {
        const char* name;
        std::function<void()> edit;
        // Tells whether the edit is still there after the question was answered with no. A page is
        // looked up in the model, but a typed name in its text field.
        std::function<bool()> kept;
    };
    const std::vector<Case> cases = {
        {"a page added", [this] { Click(PagePanel().m_addBtn); },
         [this] { return editor_->emodel.PageList->size() == 3; }},
        {"a name typed", [this] { Panel().m_top->m_title->SetText("Gate"); },
         [this] { return Panel().m_top->m_title->Text() == "Gate"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app_.Step(12);  // the back key's throttle
        Open(EventWith(2));
        c.edit();
        input_.Back();
        app_.Step(4);
        ASSERT_NE(OpenQuestion(), nullptr);
        // Declining must leave the callback uncalled, and a second press of the key is then needed
        // to discard.
        Answer(false);
        app_.Step(4);
        EXPECT_TRUE(results_.empty()) << "staying keeps the editor";
        EXPECT_TRUE(c.kept()) << "and its edit";
        // The key is throttled, so the second press needs these frames behind the first to be
        // taken.
        app_.Step(12);
        input_.Back();
        app_.Step(4);
        Answer(true);
        app_.Step(4);
        // The question came up twice, but the callback may run just once, for the answer that
        // really leaves.
        ASSERT_EQ(results_.size(), 1u);
        EXPECT_FALSE(results_.back().has_value()) << "discarding hands nothing back";
    }
}

TEST_F(EventEditorTest, AnEventThatFollowsATemplateCanBeUnlinked) {
    MapElementModel event = EventWith(1);
    event.link = 4;
    event.tag = 0;
    Open(event, true);
    EXPECT_EQ(Panel().m_top->m_c1->SelectedIndex(), 1) << "the chain button shows";
    EXPECT_EQ(Panel().m_ebtn->Text(), "Slime");
    EXPECT_EQ(Panel().m_id->Text(), "ID:7");
    Click(Panel().m_top->m_chain_btn);
    Answer(false);
    // Declining leaves the link to template 4 alone. After the accepted question the event comes
    // back with -1, no link, and its enemy tag is unchanged.
    EXPECT_EQ(editor_->emodel.link, 4);
    Click(Panel().m_top->m_chain_btn);
    Answer(true);
    EXPECT_EQ(Panel().m_top->m_c1->SelectedIndex(), 0);
    Confirm();
    app_.Step(2);
    ASSERT_TRUE(results_.back().has_value());
    EXPECT_EQ(results_.back()->link, -1);
    EXPECT_EQ(results_.back()->tag, 0);
}

TEST_F(EventEditorTest, ConfirmingWithAPopUpOpenKeepsWhatItShows) {
    Open(EventWith(1));
    OpenPop(5);
    Press(Panel().m_moreOption->m_topbtn);
    // The pop-up was not closed before this, so confirming has to store the pressed button itself
    // or the change would be lost.
    Confirm();
    app_.Step(2);
    ASSERT_TRUE(results_.back().has_value());
    EXPECT_EQ((*results_.back()->PageList)[0].TopLayer, 1);
}

TEST_F(EventEditorTest, AnEventWithoutPagesGetsOneToEdit) {
    MapElementModel event = EventWith(0);
    event.PageList.reset();  // as a damaged file leaves it
    Open(event);
    ASSERT_TRUE(editor_->emodel.PageList);
    // The missing list is replaced by one page whose command list shows a single row, so there is
    // a current page and an engine to work with.
    EXPECT_EQ(editor_->emodel.PageList->size(), 1u);
    ASSERT_NE(editor_->commandList(), nullptr);
    EXPECT_EQ(Panel().m_eventList->NumItems(), 1);
}

TEST_F(EventEditorTest, BackClosesAnOpenPopUpFirstAndStoresIt) {
    Open(EventWith(1));
    OpenPop(5);
    Press(Panel().m_moreOption->m_passbtn);
    Back();
    EXPECT_EQ(Panel().m_c1->SelectedIndex(), 0);
    EXPECT_TRUE(editor_->isRunning()) << "the screen stays";
    EXPECT_EQ(editor_->pageModel()->Pass, 1);
    // The line breaks on both sides pin the text as a whole line between two others, as
    // OptionsText lays it out.
    EXPECT_NE(Panel().m_morebtn->Text().find("\n可以通行\n"), std::string::npos);
    Back();
    app_.Step(2);
    // Storing the pop-up changed the working copy only, so leaving the screen still hands back
    // nothing.
    EXPECT_FALSE(results_.back().has_value());
}

TEST_F(EventEditorTest, ThePopUpsStoreOnlyWhatTheUserLeaves) {
    MapElementModel event = EventWith(1);
    (*event.PageList)[0].TriggerSwitch = 9;  // beyond the five switches
    (*event.PageList)[0].MoveType = 3;
    Open(event);
    auto& appear = *Panel().m_appearOption;
    // Index 9 has no name among the five switches, yet it still counts as a condition and ticks
    // the box. Leaving the pop-up further down replaces it with 0, because the button never got a
    // valid pick.
    EXPECT_TRUE(appear.m_switchCheck->Selected());
    EXPECT_EQ(appear.m_switchID->Text(), "选择开关") << "the button keeps its earlier text";
    EXPECT_EQ(Panel().m_appearBtn->Text(), "有 条件出现");
    EXPECT_TRUE(Panel().m_moveOpeate->m_custom->Visible());

    // The variable condition switched on without a pick stores index 0; the
    // slider's value is stored truncated.
    OpenPop(2);
    Press(appear.m_valueCheck);
    // Truncation goes towards zero, so -3.5 is stored as -3, where rounding down would give -4.
    appear.m_value->SetValue(-3.5f);
    OpenPop(0);
    // A reference to the page inside the editor, so the later checks see each new store. It stays
    // valid because this test neither adds nor removes pages.
    EventPageModel& page = *editor_->pageModel();
    EXPECT_EQ(page.TriggerVarate, 0);
    EXPECT_EQ(page.Value, -3);
    EXPECT_EQ(page.TriggerSwitch, 0) << "a switch box on stores what its button holds, 0 for none";

    // The trigger pop-up.
    OpenPop(1);
    Press(Panel().m_colliderOption->m_n15);
    OpenPop(0);
    EXPECT_EQ(page.Execute, 3);
    EXPECT_EQ(Panel().m_doEventBtn->Text(), "执行: 自动执行");

    // Movement away from the custom route hides its button; the route stays.
    const auto route = page.MoveRout;
    OpenPop(6);
    Panel().m_moveOpeate->m_type->SelectId(1);
    // The changed event is sent explicitly after the selection, so that the panel reacts to it and
    // hides the route button.
    Panel().m_moveOpeate->m_type->DispatchEvent(ui::Events::kChanged);
    EXPECT_FALSE(Panel().m_moveOpeate->m_custom->Visible());
    OpenPop(0);
    EXPECT_EQ(page.MoveType, 1);
    // Compared by value with the route taken before the pop-up was opened, since another movement
    // type must not discard it.
    EXPECT_TRUE(ValuesEqual(page.MoveRout, route));

    // The editor's own moves of the switch store nothing.
    Panel().m_moreOption->m_passbtn->SetSelected(true);
    Panel().m_c1->SetSelectedIndexSilently(5);
    Panel().m_c1->SetSelectedIndexSilently(0);
    // Had one of the silent moves stored the pop-up, the pass button switched on above would have
    // made this 1.
    EXPECT_EQ(page.Pass, 0);
}

TEST_F(EventEditorTest, LeavingTheAppearancePopUpKeepsEachPagesOwnNumber) {
    MapElementModel event = EventWith(2);
    (*event.PageList)[0].TriggerVarate = 1;
    (*event.PageList)[0].Value = 50;
    (*event.PageList)[1].Value = 0;
    Open(event);
    // Opening and leaving the pop-up without touching it must change nothing. Both pages share one
    // slider, so a value left over from page 0 could otherwise be written to page 1.
    OpenPop(2);
    OpenPop(0);
    EXPECT_EQ(editor_->pageModel()->Value, 50);
    TapPage(1);
    OpenPop(2);
    OpenPop(0);
    EXPECT_EQ(editor_->pageModel()->Value, 0) << "neither the slider's bound nor page 1's number";
    EXPECT_EQ(editor_->pageModel()->TriggerVarate, -1);
}

TEST_F(EventEditorTest, TheCustomRouteGoesThroughTheRouteDialogOnACopy) {
    // Registered before the route button is clicked, so that the click opens the fake and not the
    // real dialog.
    ASSERT_TRUE(EventOpUIController::RegisterDialog<FakeRouteDialog>());
    MapElementModel event = EventWith(1);
    (*event.PageList)[0].MoveType = 3;
    Open(event);
    OpenPop(6);
    Panel().m_moveOpeate->m_speed->SelectId(4);
    Click(Panel().m_moveOpeate->m_custom);
    app_.Step(3);
    ASSERT_NE(FakeRouteDialog::last, nullptr);
    EXPECT_EQ(StateManager::Instance()->CurState(), FakeRouteDialog::last);
    EXPECT_EQ(editor_->pageModel()->MoveSpeed, 4) << "the drop-downs are taken first";
    // The route of a new page already holds one entry, so the dialog is given 1 and not 0.
    EXPECT_EQ(FakeRouteDialog::given, 1);
    FakeRouteDialog::last->Cancel();
    app_.Step(3);
    EXPECT_EQ(editor_->pageModel()->MoveRout->moveList.size(), 1u) << "nothing came back";
    FakeRouteDialog::last = nullptr;
    Click(Panel().m_moveOpeate->m_custom);
    app_.Step(3);
    ASSERT_NE(FakeRouteDialog::last, nullptr);
    FakeRouteDialog::last->Confirm();
    app_.Step(3);
    // The one entry from before plus the inserted step. The cancelled dialog added nothing, or
    // there would be more.
    ASSERT_EQ(editor_->pageModel()->MoveRout->moveList.size(), 2u);
    EXPECT_EQ(editor_->pageModel()->MoveRout->moveList[0]->type, "MoveItemModel");
    EXPECT_TRUE(editor_->isRunning());
    EXPECT_EQ(Panel().m_c1->SelectedIndex(), 0) << "entered again, the pop-ups closed";
    // The table and the static pointer outlive the test. Left as they are, they would offer the
    // fake to later tests and keep a pointer to a dialog that has been closed.
    EventOpUIController::ClearDialogs();
    FakeRouteDialog::last = nullptr;
}

// The page's own route is edited in the move-route dialog even when the
// palette, which fills the table of dialogs, was never opened.
TEST_F(EventEditorTest, TheCustomRouteOpensTheRouteDialogBeforeThePaletteWasUsed) {
    EventOpUIController::ClearDialogs();
    Config::MapPath.clear();  // no map editor below: no map to preview
    MapElementModel event = EventWith(1);
    (*event.PageList)[0].MoveType = 3;
    Open(event);
    OpenPop(6);
    Click(Panel().m_moveOpeate->m_custom);
    app_.Step(3);
    auto* dialog = dynamic_cast<MoveUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(dialog, nullptr);
    dialog->ClickCommand(3);  // a step up
    dialog->view->m_top->m_com_btn->DispatchEvent(ui::Events::kClick);
    app_.Step(3);
    ASSERT_TRUE(editor_->pageModel()->MoveRout.has_value());
    // The chosen step, with code 3, goes in front of the one existing entry, so it is found at
    // index 0.
    ASSERT_EQ(editor_->pageModel()->MoveRout->moveList.size(), 2u);
    EXPECT_EQ(editor_->pageModel()->MoveRout->moveList[0].As<MoveItemModel>()->code, 3);
    EXPECT_TRUE(editor_->isRunning());
    EventOpUIController::ClearDialogs();
}

TEST_F(EventEditorTest, TheSwitchButtonPicksFromTheSwitchNames) {
    Open(EventWith(1));
    OpenPop(2);
    Click(Panel().m_appearOption->m_switchID);
    auto* picker = dynamic_cast<ValueUIController*>(editor_->children().back());
    ASSERT_NE(picker, nullptr);
    app_.Step(4);
    EXPECT_EQ(picker->title(), std::optional<std::string>("选择开关"));
    // Rows count from 0 while the names start at sw1, so row 3 is sw4 and the stored index is 3.
    TapRow(picker->View()->m_valueList, 3);
    Click(picker->View()->m_top->m_com_btn);
    // The pick sets what the button holds, and the ticked box makes it a condition. The page
    // receives both when the pop-up is left.
    Press(Panel().m_appearOption->m_switchCheck);
    OpenPop(0);
    EXPECT_EQ(editor_->pageModel()->TriggerSwitch, 3);
    EXPECT_EQ(Panel().m_appearOption->m_switchID->Text(), "sw4");
}

TEST_F(EventEditorTest, TheGraphicShowsTheCellOfTheSheetItNames) {
    MapElementModel event = EventWith(2);
    (*event.PageList)[0].HeadPath = "hero.png";
    (*event.PageList)[0].HeadIndex = 5;
    Open(event);
    ui::Loader* icon = Panel().m_roleimg->m_icon;
    // The address has three bracketed parts: the sheet's file, the picture that is also shown when
    // there is no graphic, and the cell number 5 taken from HeadIndex.
    EXPECT_EQ(icon->Url(), "[cutqtr://][file:///" + Config::CharacterLibFolder() +
                               "hero.png][ui://glvlvwg8sixe2u][5]");
    // This page has the cell number 2 from EventWith but names no sheet, so the number plays no
    // part and the plain picture is shown.
    TapPage(1);
    EXPECT_EQ(icon->Url(), "ui://glvlvwg8sixe2u") << "no graphic";

    // The picker opens over the character sheets with the map-tiles row last.
    Click(Panel().m_roleimg);
    auto* picker = dynamic_cast<SelectCharUIController*>(editor_->children().back());
    ASSERT_NE(picker, nullptr);
    app_.Step(4);
    EXPECT_EQ(picker->Rows().front().file, "");
    EXPECT_EQ(picker->Rows().back().file, "[地图元件]");
    Click(picker->View()->m_top->m_back_btn);
    EXPECT_EQ(editor_->pageModel()->HeadPath, std::nullopt) << "back changes nothing";
}

}  // namespace
