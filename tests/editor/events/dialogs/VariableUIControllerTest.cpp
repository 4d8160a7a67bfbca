/*
 * Drives the dialog that edits a variable command, whose record is a list of six integers.
 * Position 0 is the index of the page shown, and the meaning of the other positions depends on
 * that page. Tests open the dialog on a chosen list, change widgets, confirm, and compare the
 * whole list, so a position written by mistake shows up as well. The names and goods offered come
 * from the project lists in SingleData, which the fixture loads first and some tests empty on
 * purpose.
 */
#include "editor/events/dialogs/VariableUIController.h"

#include <gtest/gtest.h>

#include "data/EventConst.h"
#include "editor/events/dialogs/DialogHarness.h"
#include "editor/pickers/ValueUIController.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace EventEditor;
using Parm = std::vector<int>;

class VariableDialogTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        OpenTemplateProject();
    }
    VariableUIController* OpenOn(Parm parm) {
        VariableModel r;
        r.parm = std::move(parm);
        return OpenAs<VariableUIController>(CommandRecord(r));
    }
    VariableUIController* OpenNew() {
        return OpenAs<VariableUIController>(CommandRecord(VariableModel{}));
    }
    // Confirms and answers the stored positions; none when the dialog stayed open.
    std::optional<Parm> ConfirmParm() {
        // An empty optional stands for a refused confirm. It never equals a Parm, so a comparison
        // with an expected list also fails when the dialog stayed open.
        const auto result = Confirm();
        if (!result) return std::nullopt;
        const auto* v = result->As<VariableModel>();
        EXPECT_NE(v, nullptr);
        return v ? std::optional<Parm>(v->parm) : std::nullopt;
    }
    // Indexes the loaded project list directly, so i has to be a position inside it.
    static std::string Name(int i) { return (*SingleData::variables)[static_cast<std::size_t>(i)]; }
};

TEST_F(VariableDialogTest, ANewCommandOpensOnTheVariablePageAndStoresZeros) {
    auto* d = OpenNew();
    ASSERT_NE(d, nullptr);
    UI_Component1& var = *d->view->m_var;
    EXPECT_EQ(d->view->m_c1->SelectedIndex(), 0);
    EXPECT_EQ(var.m_OperateDrop->Value(), "0");
    // HeldIndex answers an optional: a held 0 is the first variable, which differs from a button
    // that holds nothing.
    EXPECT_EQ(ValueUIController::HeldIndex(var.m_valueBtn), 0)
        << "the first variable is the target";
    EXPECT_EQ(var.m_valueBtn->Text(), Name(0));
    EXPECT_EQ(var.m_c1->SelectedIndex(), 0) << "the number source";
    EXPECT_EQ(var.m_valueInput1->value, 0);
    EXPECT_EQ(ConfirmParm(), (Parm{0, 0, 0, 0, 0, 0}));
}

TEST_F(VariableDialogTest, TheGoldRowShowsTheSignTheVariableAndKeepsItsCopyInStep) {
    auto* d = OpenOn({7, 1, 5, 0, 1, 0});
    ASSERT_NE(d, nullptr);
    UI_ASCV& gold = *d->view->m_gold;
    EXPECT_EQ(d->view->m_c1->SelectedIndex(), 7);
    EXPECT_TRUE(gold.m_addsub->Selected()) << "subtract";
    EXPECT_EQ(gold.m_c1->SelectedIndex(), 1) << "the variable page";
    EXPECT_EQ(gold.m_valueBtn->Text(), Name(5));
    // The gold page stores its operand twice. The record opened with 5 in position 2 and 0 in
    // position 3, and confirming brings position 3 to 5 as well.
    EXPECT_EQ(ConfirmParm(), (Parm{7, 1, 5, 5, 1, 0}));
}

TEST_F(VariableDialogTest, PickingWithTheGoldRowsButtonBindsThatButtonOnly) {
    auto* d = OpenOn({7, 0, 10, 0, 0, 0});
    ASSERT_NE(d, nullptr);
    UI_ASCV& gold = *d->view->m_gold;
    // The row was opened on the plain number 10, so it is turned to its variable page before its
    // button is clicked.
    gold.m_c1->SetSelectedIndex(1);
    Click(gold.m_valueBtn);
    auto* picker = dynamic_cast<ValueUIController*>(d->children().back());
    ASSERT_NE(picker, nullptr) << "the picker opens over the dialog";
    app_.Step(4);
    TapRow(picker->View()->m_valueList, 3);
    Click(picker->View()->m_top->m_com_btn);
    app_.Step(4);
    EXPECT_EQ(ValueUIController::HeldIndex(gold.m_valueBtn), 3);
    // Several rows have a value button of their own, and the pick must reach the one that was
    // clicked. The timer's button therefore still holds nothing.
    EXPECT_FALSE(ValueUIController::HeldIndex(d->view->m_timer->m_valueBtn));
    // The picked index 3 replaces 10 in position 2 and is copied to position 3, while position 4
    // turns to 1 because the operand is now a variable.
    EXPECT_EQ(ConfirmParm(), (Parm{7, 0, 3, 3, 1, 0}));
}

// A kind page chosen through its tab writes its own positions and keeps the others.
TEST_F(VariableDialogTest, AKindSwitchWritesOnlyThatKindsPositions) {
    struct Case {
        const char* what;
        Parm stored;
        int tab;  // the page the tab shows
        std::function<void(UI_VariablePanel&)> edit;
        Parm expected;
    };
    // Compare stored with expected to see what a page owns. Going from {1,1,6,7,8,9} to the timer
    // gives {3,0,90,7,0,9}: positions 0, 1, 2 and 4 are written, while 7 and 9 survive. The hero
    // page changes positions 0 and 1 and leaves 2, 30, 1 and 44 alone. The odd leftovers, such as
    // 44 in position 5, are there to make an unwanted write visible.
    const std::vector<Case> cases = {
        {"operation to self switch",
         {0, 3, 4, 0, -250, 2},
         2,
         [](UI_VariablePanel& v) {
             v.m_singleCheck->SetSelected(true);
             v.m_SingleDrop->SetValue("2");
         },
         {2, 1, 2, 0, -250, 2}},
        {"switch to timer",
         {1, 1, 6, 7, 8, 9},
         3,
         [](UI_VariablePanel& v) { v.m_timer->m_valueInput->SetValue(90); },
         {3, 0, 90, 7, 0, 9}},
        {"self switch to goods",
         {2, 1, 3, 0, 0, 44},
         4,
         [](UI_VariablePanel& v) {
             v.m_goodDrop->SetValue("3");
             // The fraction is cut off, so position 3 is expected to be 12 and not 13.
             v.m_goods->m_valueInput->SetValue(12.7f);
         },
         {4, 0, 3, 12, 0, 44}},
        {"goods to hero",
         {4, 1, 2, 30, 1, 44},
         8,
         [](UI_VariablePanel& v) { v.m_roleSelect->SetValue("1"); },
         {8, 1, 2, 30, 1, 44}},
        {"hero to gold",
         {8, 1, 0, 0, 0, 44},
         7,
         [](UI_VariablePanel& v) { v.m_gold->m_valueInput->SetValue(250); },
         {7, 0, 250, 250, 0, 44}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* d = OpenOn(c.stored);
        ASSERT_NE(d, nullptr);
        UI_VariablePanel& v = *d->view;
        // Listed in page order, which is not the order of the widget numbers, so that tabs[i]
        // turns the panel to page i.
        UI_TextSwitch* tabs[] = {v.m_n32, v.m_n33, v.m_n34, v.m_n38, v.m_n45,
                                 v.m_n58, v.m_n79, v.m_n59, v.m_n55};
        Press(tabs[c.tab]);
        ASSERT_EQ(v.m_c1->SelectedIndex(), c.tab) << "the tab turns the page";
        c.edit(v);
        EXPECT_EQ(ConfirmParm(), c.expected);
    }
}

TEST_F(VariableDialogTest, ChangingTheSourceShowsTheStoredValueAsAVariable) {
    auto* d = OpenOn({0, 0, 1, 0, 3, 0});
    ASSERT_NE(d, nullptr);
    UI_Component1& var = *d->view->m_var;
    var.m_typeDrop->SetValue("1");
    // SetValue is followed by the change event, raised by hand, because the page is expected to
    // turn in answer to a change of the source.
    var.m_typeDrop->DispatchEvent(ui::Events::kChanged);
    EXPECT_EQ(var.m_c1->SelectedIndex(), 1);
    EXPECT_EQ(var.m_valueBtn2->Text(), Name(3)) << "the record keeps 3 until confirmed";
    var.m_valueDrop2->SetValue("4");
    // Position 3 takes the new source 1, position 4 keeps the 3 that is now read as a variable
    // index, and position 5 takes the 4 set in the second drop-down, although no change event was
    // raised for that one.
    EXPECT_EQ(ConfirmParm(), (Parm{0, 0, 1, 1, 3, 4}));

    // The goods-held source lists the goods and stores the chosen one.
    d = OpenOn({0, 1, 2, 0, 0, 0});
    ASSERT_NE(d, nullptr);
    UI_Component1& held = *d->view->m_var;
    held.m_typeDrop->SetValue("3");
    held.m_typeDrop->DispatchEvent(ui::Events::kChanged);
    EXPECT_EQ(held.m_valueDrop1->Items().size(), SingleData::items->size());
    held.m_valueDrop1->SetValue("4");
    // With source 3 the chosen goods value 4 goes to position 4, the place the number and the
    // first variable index use under other sources.
    EXPECT_EQ(ConfirmParm(), (Parm{0, 1, 2, 3, 4, 0}));
}

TEST_F(VariableDialogTest, StoredIndexesOutsideTheListsOpenOnTheFirstName) {
    // The list size is the first index past its end, the smallest value that has to be treated as
    // out of range.
    const int past = static_cast<int>(SingleData::variables->size());
    // Positions 2, 4 and 5 lie outside the list and come back as 0, while the 7 in position 3 is
    // kept. If the dialog failed to open, the conditional yields an empty optional and the
    // comparison fails.
    EXPECT_EQ(OpenOn({0, 0, past, 7, past, past + 3}) ? ConfirmParm() : std::nullopt,
              (Parm{0, 0, 0, 7, 0, 0}));
    EXPECT_EQ(OpenOn({1, 1, 900, 0, 0, 0}) ? ConfirmParm() : std::nullopt,
              (Parm{1, 1, 0, 0, 0, 0}));
    // The timer row's button stays unbound instead, so confirming asks.
    ASSERT_NE(OpenOn({3, 1, past, 0, 1, 0}), nullptr);
    EXPECT_FALSE(ConfirmParm());
    EXPECT_TRUE(StillOpen());
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::PleaseSelectValueId});
}

TEST_F(VariableDialogTest, ARefusedConfirmLeavesNoPositionWritten) {
    auto* d = OpenOn({1, 1, 6, 7, 8, 9});
    ASSERT_NE(d, nullptr);
    UI_VariablePanel& v = *d->view;
    v.m_c1->SetSelectedIndex(3);
    v.m_timer->m_c1->SetSelectedIndex(1);  // a variable, none picked
    EXPECT_FALSE(ConfirmParm());
    ASSERT_TRUE(StillOpen());
    v.m_c1->SetSelectedIndex(1);
    // On the timer page position 4 tells a number from a variable. Had the refused try written its
    // 1 there, this confirm would give {1,1,6,7,1,9} instead of keeping the 8.
    EXPECT_EQ(ConfirmParm(), (Parm{1, 1, 6, 7, 8, 9}))
        << "the timer's flag position was not kept from the refused try";
}

TEST_F(VariableDialogTest, EmptyProjectListsRefuseConfirmation) {
    struct Case {
        const char* what;
        std::function<void()> empty;
        Parm stored;
        std::string toast;
    };
    // The fourth case has a valid target variable but takes its operand from the goods (3 in
    // position 3), so an empty goods list must refuse it as well.
    const std::vector<Case> cases = {
        {"no goods",
         [] { SingleData::items->clear(); },
         {4, 0, 0, 1, 0, 0},
         EventConst::SelectCantEmpty},
        {"no weapons",
         [] { SingleData::weapons->clear(); },
         {5, 0, 0, 1, 0, 0},
         EventConst::SelectCantEmpty},
        {"no armour",
         [] { SingleData::armors->clear(); },
         {6, 0, 0, 1, 0, 0},
         EventConst::SelectCantEmpty},
        {"no goods to count",
         [] { SingleData::items->clear(); },
         {0, 0, 0, 3, 0, 0},
         EventConst::SelectCantEmpty},
        {"no variables",
         [] { SingleData::variables->clear(); },
         {0, 0, 0, 0, 0, 0},
         EventConst::PleaseSelectValueId},
        {"no switches",
         [] { SingleData::switches->clear(); },
         {1, 1, 0, 0, 0, 0},
         EventConst::PleaseSelectSwitchId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloading brings back the list the previous case emptied. The next list is cleared
        // before the dialog opens, so the dialog is built on the empty one.
        SingleData::Load();
        c.empty();
        toasts_.clear();
        ASSERT_NE(OpenOn(c.stored), nullptr);
        EXPECT_FALSE(ConfirmParm());
        EXPECT_TRUE(StillOpen());
        EXPECT_EQ(toasts_, std::vector<std::string>{c.toast});
        // The refused dialog is still open, so it is cancelled before the next case opens its own,
        // and cancelling must hand back nothing.
        EXPECT_FALSE(Cancel());
    }
}

TEST_F(VariableDialogTest, NumbersClampToTheirRangesAndTruncate) {
    struct Case {
        const char* what;
        Parm stored;
        std::function<void(UI_VariablePanel&)> edit;  // none: confirmed as shown
        Parm expected;
    };
    // In the rows without an edit, showing and confirming is enough to bring a value into range: a
    // timer of 0 becomes 1, a count of 12000 becomes 9999, and gold of 250000 becomes 99999 in
    // both of its positions. The typed -3.5 becomes -3, since fractions are cut toward zero and
    // not rounded down to -4.
    const std::vector<Case> cases = {
        {"the timer refuses 0", {3, 1, 0, 0, 0, 0}, {}, {3, 1, 1, 0, 0, 0}},
        {"a count past 9999", {4, 0, 1, 12000, 0, 0}, {}, {4, 0, 1, 9999, 0, 0}},
        {"gold past 99999", {7, 0, 250000, 0, 0, 0}, {}, {7, 0, 99999, 99999, 0, 0}},
        {"an operand far below", {0, 0, 0, 0, -20000000, 0}, {}, {0, 0, 0, 0, -9999999, 0}},
        {"random bounds", {0, 0, 0, 2, -20000000, 20000000}, {}, {0, 0, 0, 2, -9999999, 9999999}},
        {"a fraction typed",
         {0, 0, 0, 0, 0, 0},
         [](UI_VariablePanel& v) { v.m_var->m_valueInput1->SetValue(-3.5f); },
         {0, 0, 0, 0, -3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* d = OpenOn(c.stored);
        ASSERT_NE(d, nullptr);
        // Calling an empty std::function throws, so rows without an edit skip the call.
        if (c.edit) c.edit(*d->view);
        EXPECT_EQ(ConfirmParm(), c.expected);
    }
}

TEST_F(VariableDialogTest, AShortRecordIsPaddedWhenShown) {
    EXPECT_EQ(OpenOn({}) ? ConfirmParm() : std::nullopt, (Parm{0, 0, 0, 0, 0, 0}));
    // The gold record lacks its amount, which comes back as 1 and not 0, in position 2 and in its
    // copy in position 3.
    EXPECT_EQ(OpenOn({7, 1}) ? ConfirmParm() : std::nullopt, (Parm{7, 1, 1, 1, 0, 0}));
    EXPECT_EQ(OpenOn({1, 1, 4}) ? ConfirmParm() : std::nullopt, (Parm{1, 1, 4, 0, 0, 0}));
}

TEST_F(VariableDialogTest, BackHandsNothingBackAfterEdits) {
    auto* d = OpenOn({0, 1, 2, 0, 5, 0});
    ASSERT_NE(d, nullptr);
    d->view->m_c1->SetSelectedIndex(8);
    EXPECT_FALSE(Discard());
    // Leaving still calls the receiver once, but with no record in hand, so the count and the
    // content are checked separately.
    EXPECT_EQ(deliveries_, 1);
    EXPECT_FALSE(delivered_);
}

}  // namespace
