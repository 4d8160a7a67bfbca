/*
 * Opens the drop pop-up on a given DropModel, works its rows, combos and chance input, and checks
 * what its callback hands back. The fixture fills three small record lists first, because the rows
 * offer those records by name. Open stores the callback's outcome in two members: answered_ tells
 * that the pop-up replied, result_ holds a drop if the reply carried one. A cancel or an invalid
 * choice therefore reads as answered without a result.
 */
#include "editor/database/pages/DropStuffUIController.h"

#include <gtest/gtest.h>

#include <optional>

#include "editor/EditorTestSupport.h"
#include "editor/database/pages/FormTestSupport.h"
#include "ui/List.h"

namespace {

using namespace editortest;
using formtest::Type;

class DropStuffTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        // The sizes differ so that a row showing the wrong list is noticed: goods have ids 0 to 1,
        // weapons 0 to 4 and armors 0 to 2.
        SingleData::items = formtest::Named<GoodsModel>("Goods", 2);
        SingleData::weapons = formtest::Named<WeaponModel>("Weapon", 5);
        SingleData::armors = formtest::Named<ArmorModel>("Armor", 3);
        Host();
    }
    // Opens the pop-up on a drop; the result (or its absence) lands in result_.
    DropStuffUIController* Open(DropModel drop) {
        // Both members are cleared first, since a test may open several pop-ups and an old answer
        // would pass for the new one.
        result_.reset();
        answered_ = false;
        pop_ = BaseController::CreateK<DropStuffUIController>(drop, [this](const ScreenData& d) {
            answered_ = true;
            // Get yields null when the reply carries no drop, which leaves result_ empty. The drop
            // is copied, so it can be read after the pop-up has closed.
            if (const DropModel* m = d.Get<DropModel>()) result_ = *m;
        });
        host_->AddChild(pop_);
        app_.Step(2);
        return pop_;
    }
    EventEditor::UI_CanEquiIten* Row(int kind) {
        ui::List* list = pop_->view->m_list;
        // The drop's kind doubles as the row index: 0 none, 1 goods, 2 weapon, 3 armor. The list
        // maps an item index to a child index, and the cast gives null if the child is of another
        // type.
        return dynamic_cast<EventEditor::UI_CanEquiIten*>(
            list->GetChildAt(list->ItemIndexToChildIndex(kind)));
    }
    void Confirm() {
        Click(pop_->view->m_confirm);
        app_.Step(2);
    }

    DropStuffUIController* pop_ = nullptr;
    std::optional<DropModel> result_;
    bool answered_ = false;
};

TEST_F(DropStuffTest, OpeningShowsTheDropsRowRecordAndChance) {
    Open({2, 3, 10});
    EXPECT_EQ(pop_->view->m_list->SelectedIndex(), 2);
    EXPECT_EQ(pop_->view->m_probability->text(), "10");
    ASSERT_NE(Row(0), nullptr);
    EXPECT_EQ(Row(0)->m_title->Text(), "无");
    EXPECT_FALSE(Row(0)->m_weapondrop->Visible());
    EXPECT_EQ(Row(2)->m_title->Text(), "武器");
    EXPECT_EQ(Row(2)->m_weapondrop->Text(), "Weapon3");
    EXPECT_EQ(Row(1)->m_weapondrop->Text(), "Goods0") << "other kinds start on their first";
    EXPECT_EQ(Row(3)->m_weapondrop->Items().size(), 3u) << "every armor, no none entry";
}

TEST_F(DropStuffTest, ConfirmingStoresTheChosenRowsRecordAndChance) {
    struct Case {
        const char* what;
        DropModel opened;
        int row;
        const char* record;  // the row's combo value set, null: untouched
        const char* chance;  // typed, null: untouched
        DropModel stored;
    };
    // Choosing the none row stores id -1 and chance 0, whatever the chance input showed: {2, 3,
    // 10} becomes {0, -1, 0}. In the other rows an untouched combo gives its current record and
    // the chance is held within 1 to 1000.
    const Case cases[] = {
        {"weapon 3 made none", {2, 3, 10}, 0, nullptr, nullptr, {0, -1, 0}},
        {"none made the first weapon", {0, -1, 1}, 2, nullptr, nullptr, {2, 0, 1}},
        {"goods 1 at 1 in 25", {0, -1, 1}, 1, "1", "25", {1, 1, 25}},
        {"armor 2, chance 0 clamps to 1", {2, 3, 10}, 3, "2", "0", {3, 2, 1}},
        {"chance 5000 clamps to 1000", {2, 3, 10}, 2, nullptr, "5000", {2, 3, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.opened);
        // The row comes first, as it decides the kind and which combo is read on confirming.
        pop_->view->m_list->SetSelectedIndex(c.row);
        if (c.record) Row(c.row)->m_weapondrop->SetValue(c.record);
        if (c.chance) Type(pop_->view->m_probability, c.chance);
        Confirm();
        ASSERT_TRUE(result_);
        EXPECT_EQ(result_->kind, c.stored.kind);
        EXPECT_EQ(result_->id, c.stored.id);
        EXPECT_EQ(result_->denominator, c.stored.denominator);
    }
}

TEST_F(DropStuffTest, ARecordThatNoLongerExistsAsksForAChoiceAndHandsBackNothing) {
    // There are five weapons, so id 9 names none of them and the combo stays empty instead of
    // falling back to the first weapon.
    Open({2, 9, 5});
    EXPECT_EQ(Row(2)->m_weapondrop->Text(), "");
    Confirm();
    EXPECT_TRUE(answered_);
    EXPECT_FALSE(result_);
    NormalDialogUIController* question = OpenQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->view->m_title->Text(), "选择不能为空");
}

TEST_F(DropStuffTest, TheBackdropAndAnUnknownKindHandBackNothing) {
    Open({2, 3, 10});
    // A changed row makes the cancel meaningful: if the backdrop confirmed, a none drop would come
    // back.
    pop_->view->m_list->SetSelectedIndex(0);
    ui::Object* backdrop = pop_->mview->GetChildAt(0);
    Click(backdrop);
    app_.Step(2);
    EXPECT_TRUE(answered_);
    EXPECT_FALSE(result_);

    Open({7, 1, 3});  // a kind no row stands for selects none
    EXPECT_EQ(pop_->view->m_list->SelectedIndex(), -1);
    // With no row selected there is no kind to store, so confirming hands back no drop and raises
    // a question.
    Confirm();
    EXPECT_FALSE(result_);
    EXPECT_NE(OpenQuestion(), nullptr);
}

}  // namespace
