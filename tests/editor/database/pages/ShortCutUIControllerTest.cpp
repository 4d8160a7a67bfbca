/*
 * Opens the shortcut pop-up on a bare host screen and checks the binding it hands back. A test
 * picks a row, an entry and the lock, then confirms or cancels, and the callback notes the
 * outcome: closed_ says that the pop-up ended, result_ holds a binding only if it delivered one.
 * The three numbers of a ButtonBind are its type, which is also the row in the list, the id of the
 * entry, and the lock.
 */
#include "editor/database/pages/ShortCutUIController.h"

#include <gtest/gtest.h>

#include "editor/database/DatabasePageTestSupport.h"

namespace {

using namespace editortest;

class ShortCutPopTest : public DatabasePageTest {
  protected:
    // Opens the pop-up on a binding; the result lands in result_.
    ShortCutUIController* Open(ButtonBind bind) {
        // Open() is called repeatedly within one test, so the outcome of the previous pop-up must
        // not pass for that of the new one.
        result_.reset();
        closed_ = false;
        pop_ = BaseController::CreateK<ShortCutUIController>(bind, [this](const ScreenData& r) {
            closed_ = true;
            // A cancelled pop-up also calls back, but without a binding, and result_ then stays
            // empty.
            if (const ButtonBind* b = r.Get<ButtonBind>()) result_ = *b;
        });
        host_->AddChild(pop_);
        app_.Step(3);
        return pop_;
    }
    EventEditor::UI_DropdownList* Box(int row) { return pop_->Row(row)->m_weapondrop; }
    void Confirm() {
        Click(pop_->view->m_confirm);
        app_.Step(3);
    }

    ShortCutUIController* pop_ = nullptr;
    std::optional<ButtonBind> result_;
    bool closed_ = false;
};

TEST_F(ShortCutPopTest, OpeningShowsTheBindingsRowAndItsEntry) {
    Open(ButtonBind(3, 2, 1));
    EXPECT_EQ(pop_->view->m_list->NumItems(), ShortCutUIController::kRowCount);
    EXPECT_EQ(pop_->view->m_list->SelectedIndex(), 3);
    EXPECT_TRUE(pop_->view->m_freeze->Selected());
    // The box's value is the id as text, not the position of the entry.
    EXPECT_EQ(Box(3)->Value(), std::optional<std::string>("2"));
    EXPECT_EQ(Box(2)->Text(), "无") << "the goods row on its none entry";
    // Rows 0 and 1 have nothing to choose, and so no box. Confirming them gives the id -1.
    EXPECT_FALSE(Box(0)->Visible());
    EXPECT_FALSE(Box(1)->Visible());
    EXPECT_EQ(pop_->Row(2)->m_title->Text(), "物品");
}

TEST_F(ShortCutPopTest, ConfirmingReturnsTheChosenRowEntryAndLock) {
    struct Case {
        const char* name;
        ButtonBind start;
        int row;
        int boxIndex;  // -1 leaves the box as it opened
        bool lock;
        ButtonBind expected;
    };
    // The goods box has a none entry in front, so box index 3 gives id 2 and index 0 gives -1. The
    // common event box has none, so index 2 gives id 2.
    const Case cases[] = {
        {"goods none", ButtonBind(0, 0, 0), 2, 0, false, ButtonBind(2, -1, 0)},
        {"goods item", ButtonBind(0, 0, 1), 2, 3, true, ButtonBind(2, 2, 1)},
        {"weapon whatever the boxes", ButtonBind(3, 1, 0), 1, -1, true, ButtonBind(1, -1, 1)},
        {"hidden", ButtonBind(2, 4, 1), 0, -1, false, ButtonBind(0, -1, 0)},
        {"common event kept", ButtonBind(3, 1, 0), 3, -1, false, ButtonBind(3, 1, 0)},
        {"common event chosen", ButtonBind(1, -1, 0), 3, 2, false, ButtonBind(3, 2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.start);
        TapRow(pop_->view->m_list, c.row);
        if (c.boxIndex >= 0) Box(c.row)->SetSelectedIndex(c.boxIndex);
        pop_->view->m_freeze->SetSelected(c.lock);
        Confirm();
        ASSERT_TRUE(result_.has_value());
        EXPECT_EQ(result_->type, c.expected.type);
        EXPECT_EQ(result_->id, c.expected.id);
        EXPECT_EQ(result_->freeze, c.expected.freeze);
    }
}

TEST_F(ShortCutPopTest, AGoneGoodsItemOpensWithNoEntryAndConfirmingKeepsTheBinding) {
    // No goods record has the id 40. The box then has no value, which differs from its none entry,
    // and confirming raises a question instead of returning a binding.
    Open(ButtonBind(2, 40, 0));
    EXPECT_EQ(Box(2)->Value(), std::nullopt);
    Confirm();
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(result_.has_value());
    NormalDialogUIController* question = OpenQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->model->tittle, "选择不能为空");
}

TEST_F(ShortCutPopTest, TheBackdropCancels) {
    Open(ButtonBind(2, 1, 0));
    // Another row is chosen first, to show that cancelling drops the choice.
    TapRow(pop_->view->m_list, 0);
    Click(pop_->mview->GetChildAt(0));
    app_.Step(3);
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(result_.has_value());
}

}  // namespace
