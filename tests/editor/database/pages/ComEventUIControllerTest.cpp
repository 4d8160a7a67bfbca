/*
 * Drives the common event page as a user would, with clicks, row taps and key presses, and
 * compares the widgets with the records in SingleData::comeves and with the file read back from
 * disk. The fixture opens a template project, pushes the page and steps the app before a test
 * touches it. A condition travels from its button to the record when another row is chosen or the
 * page closes, and closing writes the file, so the order of taps and checks matters. Command edits
 * go through the registered CommandDataServer, which has to refer to the shown event's own list.
 */
#include "editor/database/pages/ComEventUIController.h"

#include <gtest/gtest.h>

#include "data/EventStores.h"
#include "data/RecordCompare.h"
#include "editor/EditorTestSupport.h"
#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/pickers/ValueUIController.h"
#include "engine/InputInjector.h"

namespace {

using namespace editortest;

class ComEventTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        project_ = OpenTemplateProject();
        // Static state such as itemindex outlives a fixture object, and the tests that open the
        // page without setting it count on starting at row 0.
        ListOperateStatic::Release();
        Host();
    }
    ComEventUIController* Open() {
        page_ = BaseController::CreateK<ComEventUIController>();
        page_->Preload();
        StateManager::Instance()->Push(page_);
        app_.Step(6);
        return page_;
    }
    void Close() {
        Click(page_->view->m_top->m_com_btn);
        app_.Step(3);
    }
    EventEditor::UI_ComEventPanel& Panel() { return *page_->view; }
    void TapEvent(int index) { TapRow(Panel().m_list, index); }
    // Picks a switch for the condition button through the picker.
    void PickSwitch(int index) {
        Click(Panel().m_eventCondition);
        // The picker opened by the click is the page's newest child, hence back(). It gets four
        // frames before a row is tapped, and its top button then closes it with the choice.
        auto* picker = dynamic_cast<ValueUIController*>(page_->children().back());
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // line.
        ASSERT_NE(picker, nullptr);
        app_.Step(4);
        TapRow(picker->View()->m_valueList, index);
        Click(picker->View()->m_top->m_com_btn);
    }
    // The common events as the file on disk holds them.
    CommonEvListModel Saved() {
        // A fresh store reads the file apart from the page's records in memory, so unsaved edits
        // do not show here. Without a model the result is an empty list, so a caller has to be
        // sure of a row before indexing it.
        CommonEvDataServer store;
        store.InitData(std::any(Config::CommonEvPath()));
        return store.model ? *store.model : CommonEvListModel{};
    }

    std::filesystem::path project_;
    ComEventUIController* page_ = nullptr;
};

TEST_F(ComEventTest, OpeningShowsTheRememberedRowAndItsCommandList) {
    // Has to be set before Open, because the page chooses its row while opening.
    ListOperateStatic::itemindex[0] = 2;
    Open();
    EXPECT_EQ(page_->lastIndex, 2);
    const CommonEvModel& evening = (*SingleData::comeves)[2];
    EXPECT_EQ(Panel().m_name->text(), evening.name.value_or(""));
    EXPECT_EQ(Panel().m_commandList->NumItems(), int(evening.commandList.size()));
    auto engine = DataManager::Get<CommandDataServer>();
    ASSERT_TRUE(engine);
    // Addresses are compared, not contents: an equal copy would pass a value check, yet edits made
    // to it would be lost to the record.
    EXPECT_EQ(&engine->GetData(), &evening.commandList);
    EXPECT_EQ(engine->CurrentEventType, CommandDataServer::EventType::Global);
    EXPECT_EQ(Panel().m_eventCondition->Text(), "请选择") << "triggerSwitch -1";
}

TEST_F(ComEventTest, SelectingAnotherRowStoresTheConditionOfTheOneBefore) {
    Open();
    PickSwitch(4);
    EXPECT_EQ((*SingleData::comeves)[0].triggerSwitch, -1) << "taken from the button only later";
    // Leaving row 0 is the step that moves the button's value into record 0. Row 4 of the picker
    // stands for switch 4, so the record goes from -1 to 4.
    TapEvent(1);
    EXPECT_EQ((*SingleData::comeves)[0].triggerSwitch, 4);
    EXPECT_EQ(page_->lastIndex, 1);
    EXPECT_EQ(&DataManager::Get<CommandDataServer>()->GetData(),
              &(*SingleData::comeves)[1].commandList);
}

TEST_F(ComEventTest, AConditionPickedAndThePageClosedAtOnceIsSaved) {
    Open();
    TapEvent(1);
    PickSwitch(2);
    Panel().m_eventTrigger->SelectId(2);
    Panel().m_eventTrigger->DispatchEvent(ui::Events::kChanged);
    // No other row is tapped after the picks, so closing itself has to collect the pending
    // condition before the file is written. Event 0 keeping -1 shows that the values went to the
    // selected row alone.
    Close();
    const CommonEvListModel saved = Saved();
    ASSERT_EQ(saved.CommonevList.size(), 3u);
    EXPECT_EQ(saved.CommonevList[1].triggerSwitch, 2);
    EXPECT_EQ(saved.CommonevList[1].execute, 2);
    EXPECT_EQ(saved.CommonevList[0].triggerSwitch, -1);
}

TEST_F(ComEventTest, APastedCommonEventShowsItsListAndTakesTheFurtherEdits) {
    Open();
    // Copy event 2 through the list editor's pop-up (a second tap on the selected row).
    TapEvent(2);
    TapEvent(2);
    ASSERT_NE(page_->listOperate->Pop(), nullptr);
    Click(page_->listOperate->Pop()->m_copy);
    TapEvent(0);
    TapEvent(0);
    Click(page_->listOperate->Pop()->m_paste);
    CommonEvModel& target = (*SingleData::comeves)[0];
    const CommonEvModel& source = (*SingleData::comeves)[2];
    // Pasting replaces the name and commands but keeps the target's own id, which stays 0 although
    // the source is event 2.
    EXPECT_EQ(target.id, 0);
    EXPECT_EQ(target.name, std::optional<std::string>("Full recovery"));
    EXPECT_TRUE(ValuesEqual(target.commandList, source.commandList));
    EXPECT_EQ(Panel().m_commandList->NumItems(), int(source.commandList.size()));
    auto engine = DataManager::Get<CommandDataServer>();
    ASSERT_EQ(&engine->GetData(), &target.commandList) << "further edits go to the pasted list";
    // The two calls work as a pair: the first prepares an operation at entry 0, the second hands
    // over the command, and the list grows by one.
    engine->OperateItem(0, 0, false, -1);
    engine->OperateItem(Poly<CommandItemModel>(DialogModel{}));
    EXPECT_EQ(target.commandList.size(), source.commandList.size() + 1);
}

TEST_F(ComEventTest, TheBackKeyClosesTheMenuFirstThenThePageWhichWritesTheFile) {
    Open();
    TapEvent(1);
    Panel().m_name->setText("Renamed");
    Panel().m_name->m_title->DispatchEvent(ui::Events::kFocusOut);
    EXPECT_EQ((*SingleData::comeves)[1].name, std::optional<std::string>("Renamed"));
    // Puts the page into its menu state directly, so that the first back key finds a menu to
    // close.
    Panel().m_c1->SetSelectedIndexSilently(ComEventUIController::kMenuPage);
    engine::InputInjector inject(app_);
    inject.Back();
    app_.Step(2);
    EXPECT_EQ(Panel().m_c1->SelectedIndex(), 0);
    EXPECT_TRUE(page_->isRunning());
    // The rename reached the record when the input lost focus, but the first back key closed just
    // the menu, so the file still holds the old name.
    EXPECT_NE(Saved().CommonevList[1].name, std::optional<std::string>("Renamed"));
    app_.Step(10);  // the back key's throttle
    inject.Back();
    app_.Step(3);
    EXPECT_EQ(Saved().CommonevList[1].name, std::optional<std::string>("Renamed"));
}

TEST_F(ComEventTest, TheShownEventTakesEditsWhileTheTableGrowsTo200AndAfterItIsDeleted) {
    Open();
    TapEvent(2);
    auto engine = DataManager::Get<CommandDataServer>();
    ASSERT_TRUE(engine);
    // Kept as a number, so the later check does not depend on where the record lies once the table
    // has grown.
    const std::size_t before = (*SingleData::comeves)[2].commandList.size();
    // Adds records up to the limit while the engine for event 2 stays registered; growth must not
    // leave it with a list that has moved or gone.
    while (SingleData::comeves->size() < std::size_t(ListOperateStatic::kMaxRecords))
        Click(Panel().m_addbtn);
    app_.Step(2);
    // The registered engine still edits the shown event's own list.
    ASSERT_EQ(engine, DataManager::Get<CommandDataServer>());
    engine->OperateItem(0, 0, false, -1);
    engine->OperateItem(Poly<CommandItemModel>(DialogModel{}));
    EXPECT_EQ((*SingleData::comeves)[2].commandList.size(), before + 1);

    // The last event shown, then deleted: the page moves to the one before it
    // and the edits go there, never into the deleted record's memory.
    Panel().m_list->ScrollToView(ListOperateStatic::kMaxRecords - 1);
    // The last row lies far down the list, so it is scrolled to and given a frame before it is
    // tapped.
    app_.Step(1);
    TapEvent(ListOperateStatic::kMaxRecords - 1);
    Click(Panel().m_subbtn);
    Answer(true);
    app_.Step(2);
    ASSERT_EQ(SingleData::comeves->size(), std::size_t(ListOperateStatic::kMaxRecords - 1));
    auto shown = DataManager::Get<CommandDataServer>();
    // With a limit of 200, deleting index 199 leaves 199 records, and the page has to show index
    // 198, the new last one.
    const CommonEvModel& last = SingleData::comeves->back();
    EXPECT_EQ(&shown->GetData(), &last.commandList);
    shown->OperateItem(0, 0, false, -1);
    shown->OperateItem(Poly<CommandItemModel>(DialogModel{}));
    // An added event starts with one entry, so a single insertion makes two.
    EXPECT_EQ(last.commandList.size(), 2u);
    // An engine kept from before the delete still holds a live list.
    engine->OperateItem(0, 0, false, -1);
    engine->OperateItem(Poly<CommandItemModel>(DialogModel{}));
    Close();
    EXPECT_EQ(Saved().CommonevList.size(), std::size_t(ListOperateStatic::kMaxRecords - 1));
}

}  // namespace
