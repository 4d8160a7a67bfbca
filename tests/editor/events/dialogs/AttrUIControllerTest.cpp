/*
 * Checks how a dialog turns a stored AttrModel into controls and the controls back into a record.
 * The first number of parm chooses the page, and the meaning of the other four depends on it.
 * Tests open a record with OpenOn, change controls through the dialog's view and read the outcome
 * with ConfirmAttr. A refused confirmation leaves the dialog open, shows a message and gives no
 * record.
 */
#include "editor/events/dialogs/AttrUIController.h"

#include <gtest/gtest.h>

#include "data/EventConst.h"
#include "editor/events/dialogs/DialogHarness.h"
#include "editor/pickers/SelectCharUIController.h"
#include "editor/pickers/ValueUIController.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace EventEditor;
using Parm = std::vector<int>;

class AttrDialogTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Comes after the base set-up and before a dialog opens, since the choosers are filled
        // from the project's roles, careers and equipment.
        OpenTemplateProject();
    }
    // A parm shorter than five numbers is allowed, and leaving out the path stores none. Callers
    // check the result for null before they touch the view.
    AttrUIController* OpenOn(Parm parm, Text path = std::nullopt) {
        AttrModel r;
        r.parm = std::move(parm);
        r.path = std::move(path);
        return OpenAs<AttrUIController>(CommandRecord(r));
    }
    // Empty when the dialog refused to confirm. A record of another type also gives empty, but
    // fails the test as well.
    std::optional<AttrModel> ConfirmAttr() {
        const auto result = Confirm();
        if (!result) return std::nullopt;
        const auto* v = result->As<AttrModel>();
        EXPECT_NE(v, nullptr);
        return v ? std::optional<AttrModel>(*v) : std::nullopt;
    }
    // The values a chooser lists.
    static std::vector<std::string> Values(const ui::ComboBox* c) { return c->Values(); }
};

TEST_F(AttrDialogTest, ANewCommandOpensOnHpAddingOneToTheHero) {
    auto* d = OpenAs<AttrUIController>(CommandRecord(AttrModel{}));
    ASSERT_NE(d, nullptr);
    UI_AttrPanel& v = *d->view;
    EXPECT_EQ(v.m_c1->SelectedIndex(), 0);
    EXPECT_FALSE(v.m_hp->m_addsub->Selected());
    EXPECT_EQ(v.m_hp->m_c1->SelectedIndex(), 0);
    EXPECT_EQ(v.m_hp->m_valueInput->value, 1) << "the amount's lower bound";
    EXPECT_EQ(v.m_edrop->Value(), "0") << "the hero";
    EXPECT_TRUE(toasts_.empty()) << "the first role has a career";
    const auto r = ConfirmAttr();
    ASSERT_TRUE(r);
    // In order: the HP page, add rather than subtract, a direct amount rather than a variable, the
    // amount 1, and the hero as actor.
    EXPECT_EQ(r->parm, (Parm{0, 0, 0, 1, 0}));
}

TEST_F(AttrDialogTest, AFirstRoleWithoutCareerIsToldAtOnce) {
    (*SingleData::roles)[0].careerid = 77;
    // The record is an HP one, yet the message comes: the career is looked up on opening, not only
    // when the equipment page is shown. The role must therefore be changed before this line.
    ASSERT_NE(OpenOn({0, 0, 0, 1, 0}), nullptr);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::PlaceChoiceCareer});
}

TEST_F(AttrDialogTest, EveryKindButTheSheetClearsThePath) {
    // The threes are filler. They must survive on the sheet page and must not leak into the HP
    // page's values.
    auto* d = OpenOn({6, 3, 3, 3, 3}, std::string("Girl.png"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->view->m_ibtn->Text(), "Girl.png");
    Press(d->view->m_n32);  // to HP
    auto r = ConfirmAttr();
    ASSERT_TRUE(r);
    // The cleared path is an empty string, not a missing one.
    EXPECT_EQ(r->path, std::string());
    EXPECT_EQ(r->parm, (Parm{0, 0, 0, 1, -1}))
        << "the HP page's own values: the lower bound, the actor chooser's first row";

    // Kept on the sheet page.
    ASSERT_NE(OpenOn({6, 3, 3, 3, 3}, std::string("Girl.png")), nullptr);
    r = ConfirmAttr();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->path, "Girl.png");
    EXPECT_EQ(r->parm, (Parm{6, 3, 3, 3, 3}));
}

TEST_F(AttrDialogTest, TheEquipmentListFollowsTheRoleAndTheSlot) {
    auto* d = OpenOn({4, 0, 0, 1, 0});
    ASSERT_NE(d, nullptr);
    UI_AttrPanel& v = *d->view;
    // Role 0's career wears weapons 0 and 1 and the head armour 1.
    EXPECT_EQ(Values(v.m_nodrop), (std::vector<std::string>{"-1", "0", "1"}));
    EXPECT_EQ(v.m_nodrop->Value(), "1");
    v.m_wdrop->SetValue("1");
    // The equipment list is rebuilt by the change handler, so the event that a user's pick would
    // raise is sent by hand after setting the value.
    v.m_wdrop->DispatchEvent(ui::Events::kChanged);
    EXPECT_EQ(Values(v.m_nodrop), (std::vector<std::string>{"-1", "1"}));
    v.m_rdrop->SetValue("1");
    v.m_rdrop->DispatchEvent(ui::Events::kChanged);
    v.m_wdrop->SetValue("0");
    v.m_wdrop->DispatchEvent(ui::Events::kChanged);
    // Now role 1 with slot 0: its career wears weapon 2 only, after the none row "-1" that heads
    // each of these lists.
    EXPECT_EQ(Values(v.m_nodrop), (std::vector<std::string>{"-1", "2"}));
    v.m_nodrop->SetValue("-1");
    const auto r = ConfirmAttr();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->parm, (Parm{4, 1, 0, -1, 0})) << "the none row stores -1";

    // A role without career keeps the list and says so on every change.
    ASSERT_NE(OpenOn({4, 0, 0, 1, 0}), nullptr);
    // Drops messages from opening, so that the one counted below comes from the change of role.
    toasts_.clear();
    (*SingleData::roles)[1].careerid = 77;
    auto* again = dynamic_cast<AttrUIController*>(dialog_);
    again->view->m_rdrop->SetValue("1");
    again->view->m_rdrop->DispatchEvent(ui::Events::kChanged);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::PlaceChoiceCareer});
    EXPECT_EQ(Values(again->view->m_nodrop), (std::vector<std::string>{"-1", "0", "1"}));
}

TEST_F(AttrDialogTest, AmountsAndChoosersOfEachKind) {
    struct Case {
        const char* what;
        Parm stored;
        std::function<void(UI_AttrPanel&)> edit;
        Parm expected;
    };
    // An empty edit confirms the record untouched. Amounts are held between 1 and 9999, so 12000
    // becomes 9999 and 0 becomes 1. When the third number is 1, the fourth is a variable's id
    // instead of an amount. The recovery page uses only the last number, and the nines between
    // pass through unchanged.
    const std::vector<Case> cases = {
        {"hp of this event by a variable", {0, 1, 1, 3, -1}, {}, {0, 1, 1, 3, -1}},
        {"an amount past 9999", {1, 0, 0, 12000, 7}, {}, {1, 0, 0, 9999, 7}},
        {"an amount of 0", {2, 1, 0, 0, 7}, {}, {2, 1, 0, 1, 7}},
        {"ability luck", {3, 0, 0, 5, 4}, {}, {3, 0, 0, 5, 4}},
        {"ability changed to agility",
         {3, 0, 0, 5, 4},
         [](UI_AttrPanel& v) { v.m_pdrop->SetValue("3"); },
         {3, 0, 0, 5, 3}},
        {"recovery of this event",
         {5, 9, 9, 9, 0},
         [](UI_AttrPanel& v) { v.m_edrop->SetValue("-1"); },
         {5, 9, 9, 9, -1}},
        {"experience to level keeps the actor",
         {1, 0, 0, 30, 5},
         [](UI_AttrPanel& v) {
             v.m_c1->SetSelectedIndex(2);
             v.m_lv->m_addsub->SetSelected(true);
             // The fraction is cut off, not rounded: 2.9 is stored as 2. Actor 5 comes over from
             // the experience page.
             v.m_lv->m_valueInput->SetValue(2.9f);
         },
         {2, 1, 0, 2, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* d = OpenOn(c.stored);
        ASSERT_NE(d, nullptr);
        if (c.edit) c.edit(*d->view);
        const auto r = ConfirmAttr();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->parm, c.expected);
    }
}

TEST_F(AttrDialogTest, AVariableSourceWithoutAVariableKeepsTheDialogOpen) {
    auto* d = OpenOn({0, 0, 0, 5, 0});
    ASSERT_NE(d, nullptr);
    // The stored 5 is an amount and is not taken over as a variable id, so no variable is chosen
    // after the switch.
    d->view->m_hp->m_c1->SetSelectedIndex(1);
    EXPECT_FALSE(ConfirmAttr());
    EXPECT_TRUE(StillOpen());
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::PleaseSelectValueId});
}

TEST_F(AttrDialogTest, ShortRecordsPad) {
    auto* d = OpenOn({6});
    ASSERT_NE(d, nullptr);
    auto r = ConfirmAttr();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->parm, (Parm{6, 0, 0, 0, 0}));
    EXPECT_EQ(r->path, std::string()) << "no sheet picked: none stored";
    // Role 1 wears no weapon 0: nothing is chosen, and confirming asks for a choice.
    d = OpenOn({4, 1});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->view->m_rdrop->Value(), "1");
    EXPECT_FALSE(ConfirmAttr());
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::SelectCantEmpty});
    // The none row counts as a choice, unlike an empty chooser, so the same dialog now confirms.
    d->view->m_nodrop->SetValue("-1");
    r = ConfirmAttr();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->parm, (Parm{4, 1, 0, -1, 0}));
}

TEST_F(AttrDialogTest, APickedSheetThenBackLeavesTheRecordAlone) {
    // The picker previews the sheets, which this windowless program cannot decode.
    support::AllowWarnings();
    auto* d = OpenOn({6, 0, 0, 0, 0}, std::string("Hero.png"));
    ASSERT_NE(d, nullptr);
    Click(d->view->m_ibtn);
    auto* picker = dynamic_cast<SelectCharUIController*>(d->children().back());
    ASSERT_NE(picker, nullptr) << "the character picker opens over the dialog";
    app_.Step(4);
    const auto& rows = picker->Rows();
    // The row is found by file name, so the test does not depend on the order of the sheets; its
    // distance from the start is the index to tap.
    const auto girl = std::find_if(
        rows.begin(), rows.end(), [](const SelectFile::Delete& r) { return r.file == "Girl.png"; });
    ASSERT_NE(girl, rows.end());
    TapRow(picker->View()->m_valueList, static_cast<int>(girl - rows.begin()));
    Click(picker->View()->m_top->m_com_btn);
    app_.Step(4);
    EXPECT_EQ(d->view->m_ibtn->Text(), "Girl.png");
    // Confirming the picker changed only the button's text. Leaving the dialog must still deliver
    // nothing.
    EXPECT_FALSE(Cancel());
    EXPECT_FALSE(delivered_);
}

}  // namespace
