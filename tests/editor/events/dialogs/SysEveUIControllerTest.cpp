/*
 * Opens the system-operation dialog on a stored record, picks a row by tapping, and checks both
 * the record handed back and the call the game makes when that record is run. One tap chooses,
 * confirms and closes, so the second test leaves through the back button and expects no record at
 * all.
 */
#include "editor/events/dialogs/SysEveUIController.h"

#include <gtest/gtest.h>

#include "data/EventConst.h"
#include "editor/events/dialogs/DialogRunSupport.h"
#include "ui/List.h"

namespace {

using dialogtest::DialogRun;
using SysEveDialogTest = DialogRun;

TEST_F(SysEveDialogTest, ATappedOperationIsStoredConfirmedAndRunByTheGame) {
    struct Case {
        int row;
        const char* call;  // what the running game is asked
    };
    for (const Case& c : {Case{10, "open items"}, Case{0, "open ending"}, Case{9, "open load"},
                          Case{11, "open equipment"}, Case{6, "hide info"}}) {
        SCOPED_TRACE(c.row);
        auto* dialog = Open<SysEveUIController>(SysEveModel{});
        ui::List* list = dialog->view->m_n3;
        ASSERT_EQ(list->NumItems(), int(EventConst::SysEveString.size()));
        ui_.TapRow(list, c.row);
        ui_.app_.Step(2);
        ASSERT_NE(Result<SysEveModel>(), nullptr) << "a tap confirms at once";
        EXPECT_EQ(Result<SysEveModel>()->operate, c.row);
        EXPECT_NE(StateManager::Instance()->CurState(), dialog) << "and closes";
        // Running the dialog's own result ties the row number to the interpreter: row 10 has to
        // arrive as operation 10 and end in "open items".
        RunLine(*result_);
        ASSERT_FALSE(hud.calls.empty());
        EXPECT_EQ(hud.calls.front(), c.call);
    }
}

TEST_F(SysEveDialogTest, RowsShowTheOperationsAndBackHandsBackNothing) {
    SysEveModel stored;
    stored.operate = 4;
    auto* dialog = Open<SysEveUIController>(stored);
    ui::List* list = dialog->view->m_n3;
    // GetChildAt counts children, not items, so item 10 is converted to its child index first.
    ui::Object* row = list->GetChildAt(list->ItemIndexToChildIndex(10));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Text(), "呼叫物品");
    EXPECT_EQ(list->SelectedIndex(), -1) << "the stored operation is not marked";
    ui_.Click(dialog->view->m_top->m_back_btn);
    ui_.app_.Step(2);
    EXPECT_EQ(closed_, 1);
    EXPECT_FALSE(result_);
}

}  // namespace
