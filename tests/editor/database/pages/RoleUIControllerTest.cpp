/*
 * Exercises the actor page: the level inputs, the equipment slots that depend on the career, the
 * pop-up behind a slot and the character picker. Most tests act on widgets and then look at
 * SingleData::roles, which the open page edits directly; the picker test also closes the page and
 * rereads the file. Pop-ups and pickers are reached as the last child of the page, and they need a
 * few steps of the app before they can be used.
 */
#include "editor/database/pages/RoleUIController.h"

#include <gtest/gtest.h>

#include "editor/database/DatabasePageTestSupport.h"
#include "editor/pickers/SelectCharUIController.h"
#include "engine/Window.h"
#include "support/DriverWindow.h"

namespace {

using namespace editortest;

constexpr int kActorPage = 1;

class RolePageTest : public DatabasePageTest {
  protected:
    RoleUIController* Open() {
        page_ = dynamic_cast<RoleUIController*>(OpenPage(kActorPage));
        return page_;
    }
    EventEditor::UI_RolePanel& Panel() { return *page_->view; }
    // Rereads the file through a new store, so edits still held only in memory do not show up. The
    // list is empty if the store has no model.
    RecordList<RoleModel> Saved() {
        auto store = Reread<RoleDataServer>(Config::RolesPath());
        return store.model ? store.model->roleList : RecordList<RoleModel>{};
    }
    EventEditor::UI_SEquiItem* Slot(int index) {
        return dynamic_cast<EventEditor::UI_SEquiItem*>(Panel().m_equilist->GetChildAt(index));
    }
    // Opens a slot's pop-up.
    SEquiUIController* OpenSlot(int index) {
        // The tap makes the pop-up the newest child of the page, and the steps let it finish
        // opening. The result is null if something else is on top, so assert on it before use.
        TapRow(Panel().m_equilist, index);
        auto* pop = dynamic_cast<SEquiUIController*>(page_->children().back());
        app_.Step(3);
        return pop;
    }
    void SetLevels(int start, int max) {
        Panel().m_startLevel->SetValue(float(start));
        Panel().m_maxLevel->SetValue(float(max));
    }

    // The window has to outlive the screens, whose pictures are on the GPU. It is null in the
    // tests that never open one, and the reset then does nothing.
    void TearDown() override {
        DatabasePageTest::TearDown();
        window_.reset();
    }

    RoleUIController* page_ = nullptr;
    testsupport::DriverWindowPtr window_;
};

TEST_F(RolePageTest, AHighestLevelBelowTheStartLowersTheStart) {
    struct Case {
        float start, max;
        int storedStart, storedMax;
    };
    // Levels are stored one lower than shown. For 10 and 5 the start drops to 5 and both are
    // stored as 4; for 150 and 0 the inputs clamp to 99 and 1, the start drops to 1 and both are
    // stored as 0.
    const Case cases[] = {
        {10, 5, 4, 4},      {3, 20, 2, 19},
        {7.9f, 7.2f, 6, 6},  // the integer part of what the inputs show
        {150, 0, 0, 0},      // clamped to 1..99 as shown
        {99, 99, 98, 98},
    };
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        TapRow(Panel().m_list, 0);
        Panel().m_startLevel->SetValue(c.start);
        Panel().m_maxLevel->SetValue(c.max);
        // The record is looked at only after moving to another actor, and the way back below
        // checks that the stored values are shown with 1 added again.
        TapRow(Panel().m_list, 1);
        const RoleModel& actor = (*SingleData::roles)[0];
        EXPECT_EQ(actor.slevel, c.storedStart);
        EXPECT_EQ(actor.elevel, c.storedMax);
        TapRow(Panel().m_list, 0);
        EXPECT_EQ(Panel().m_startLevel->text(), std::to_string(c.storedStart + 1));
        EXPECT_EQ(Panel().m_maxLevel->text(), std::to_string(c.storedMax + 1));
    }
}

TEST_F(RolePageTest, SlotsShowWhatTheCareerMayEquipAndKeepTheirIds) {
    ASSERT_NE(Open(), nullptr);
    // Aren, a swordsman: a short sword and a wooden shield.
    EXPECT_EQ(Slot(0)->m_type->Text(), "武器");
    EXPECT_EQ(Slot(0)->m_name->Text(), "Short Sword");
    EXPECT_EQ(Slot(4)->m_name->Text(), "Wooden Shield");
    EXPECT_EQ(Slot(1)->m_name->Text(), "无");
    // The mage may use neither.
    Panel().m_career->SelectId(1);
    // The change event is sent by hand, so that the page reacts as it would to a choice made by
    // the user.
    Panel().m_career->DispatchEvent(ui::Events::kChanged);
    EXPECT_EQ((*SingleData::roles)[0].careerid, 1);
    // Only the display follows the career. An item the new career may not use reads as none, while
    // the record keeps its id.
    EXPECT_EQ(Slot(0)->m_name->Text(), "无");
    EXPECT_EQ(Slot(4)->m_name->Text(), "无");
    EXPECT_EQ((*SingleData::roles)[0].equips[0].id, 0) << "the id stays";
}

TEST_F(RolePageTest, AnActorOfAGoneCareerShowsAndOffersNothingButNone) {
    ASSERT_NE(Open(), nullptr);
    // Three ids that belong to no career, one negative and two too high.
    for (const int career : {-1, 2, 40}) {
        SCOPED_TRACE(career);
        (*SingleData::roles)[1].careerid = career;
        // The career was changed behind the page's back, so the row has to be selected for the
        // slots to be filled from it.
        TapRow(Panel().m_list, 1);
        for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(Slot(slot)->m_name->Text(), "无");
        SEquiUIController* pop = OpenSlot(0);
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->view->m_EquiDrop->Items(), (std::vector<std::string>{"无"}));
        // Leaves through the backdrop. Confirming would store the none entry and lose the id 2
        // that is checked below.
        Click(pop->mview->GetChildAt(0));
        app_.Step(3);
        // Back to the other actor, so that the next round's tap on row 1 is a real change of
        // selection.
        TapRow(Panel().m_list, 0);
        EXPECT_EQ((*SingleData::roles)[1].equips[0].id, 2) << "the stored slot stays";
    }
}

TEST_F(RolePageTest, TheSlotPopUpOffersTheCareersItemsAndStartsOnNone) {
    ASSERT_NE(Open(), nullptr);
    SEquiUIController* pop = OpenSlot(0);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->view->m_EquiDrop->Items(),
              (std::vector<std::string>{"无", "Short Sword", "Hand Axe"}));
    // The pop-up does not preselect what the slot holds: slot 0 has the short sword, yet the list
    // starts on none. That is why confirming at once stores -1.
    EXPECT_EQ(pop->view->m_EquiDrop->SelectedIndex(), 0);
    // Confirming at once empties the slot.
    Click(pop->view->m_comfirm);
    app_.Step(3);
    EXPECT_EQ((*SingleData::roles)[0].equips[0].id, -1);
    EXPECT_EQ(Slot(0)->m_name->Text(), "无");
    // A lock and an item.
    pop = OpenSlot(4);
    // Entry 0 is none, so entry 1 is the first item the slot offers, here the one with id 0.
    pop->view->m_EquiDrop->SetSelectedIndex(1);
    Press(pop->view->m_freeze);
    Click(pop->view->m_comfirm);
    app_.Step(3);
    const SEquiModel& slot = (*SingleData::roles)[0].equips[4];
    EXPECT_EQ(slot.id, 0);
    EXPECT_EQ(slot.freeze, 1);
    EXPECT_TRUE(Slot(4)->m_lock->Visible());
    // Cancelling keeps the slot and its lock.
    pop = OpenSlot(4);
    Click(pop->mview->GetChildAt(0));
    app_.Step(3);
    EXPECT_EQ((*SingleData::roles)[0].equips[4].id, 0);
    EXPECT_EQ((*SingleData::roles)[0].equips[4].freeze, 1);
}

// The sheets are pictures on the GPU: the character picker needs a (hidden) window.
TEST_F(RolePageTest, ASheetChosenInThePickerChangesOnlyThePath) {
    std::string error;
    window_ = testsupport::OpenDriverWindow(false, &error);
    if (!window_) GTEST_SKIP() << "no GL window: " << error;
    window_->AttachTo(app_);
    ASSERT_NE(Open(), nullptr);
    TapRow(Panel().m_list, 1);
    // A copy, not a reference, because the picker changes the record in place and the old values
    // are compared afterwards.
    const RoleModel before = (*SingleData::roles)[1];
    Click(Panel().m_loader);
    auto* picker = dynamic_cast<SelectCharUIController*>(page_->children().back());
    ASSERT_NE(picker, nullptr);
    app_.Step(4);
    const auto& rows = picker->Rows();
    const auto hero = std::find_if(rows.begin(), rows.end(),
                                   [](const auto& row) { return row.file == "Hero.png"; });
    // Has to hold before the index is computed, since the end iterator would give a row past the
    // last one.
    ASSERT_NE(hero, rows.end());
    ui::List* list = picker->View()->m_valueList;
    // The list is virtual and has widgets only for rows near the view, so the row is scrolled in
    // and the list refreshed before the tap.
    list->ScrollToView(int(hero - rows.begin()));
    list->RefreshVirtualList();
    TapRow(list, int(hero - rows.begin()));
    // Also chooses a cell within the sheet. The record must still differ only in its path, which
    // the career and the description stand for below.
    picker->ChooseAt(1, 1);
    Click(picker->View()->m_top->m_com_btn);
    app_.Step(3);
    const RoleModel& after = (*SingleData::roles)[1];
    EXPECT_EQ(after.path, std::optional<std::string>("Hero.png"));
    EXPECT_EQ(Panel().m_loader->Url(), RoleUIController::PortraitUrl("Hero.png"));
    EXPECT_EQ(after.careerid, before.careerid);
    EXPECT_EQ(after.descript, before.descript);
    ClosePage();
    EXPECT_EQ(Saved()[1].path, std::optional<std::string>("Hero.png"));
}

}  // namespace
