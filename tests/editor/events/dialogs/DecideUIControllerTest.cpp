/*
 * Drives the branch dialog headlessly and checks the six integers it writes back. A test opens the
 * dialog on a stored DecideModel, moves the view's widgets, confirms and compares the resulting
 * parm: the first number is the kind, the last is the otherwise flag, and the meaning of those
 * between depends on the kind. Two tests go further and send the confirmed record through the
 * palette's handler into a parsed command list, to see which lines the branch gains or loses.
 */
#include "editor/events/dialogs/DecideUIController.h"

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/EventConst.h"
#include "editor/CommandListNotation.h"
#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/events/dialogs/DialogHarness.h"
#include "editor/pickers/ValueUIController.h"

namespace {

using namespace EventEditor;
using Parm = std::vector<int>;

class DecideDialogTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        OpenTemplateProject();
    }
    // The numbers go in unchecked and at whatever length is given, so tests can open records that
    // are too short or out of range.
    DecideUIController* OpenOn(Parm parm) {
        DecideModel r;
        r.parm = std::move(parm);
        return OpenAs<DecideUIController>(CommandRecord(r));
    }
    // Empty when the confirm gave no record, for instance because the dialog refused and stayed
    // open. An empty optional never equals a Parm, so comparing this directly with the expected
    // numbers also fails on a refusal.
    std::optional<Parm> ConfirmParm() {
        const auto result = Confirm();
        if (!result) return std::nullopt;
        const auto* v = result->As<DecideModel>();
        EXPECT_NE(v, nullptr);
        return v ? std::optional<Parm>(v->parm) : std::nullopt;
    }
    // The list after the dialog's result went through the palette's handler
    // into an engine on `lines`, with the context on line `at` (replacing it
    // when `replace`).
    std::string Apply(const std::string& lines, int at, bool replace,
                      const std::optional<CommandRecord>& result) {
        CommandList list = notation::Parse(lines);
        auto engine = DataManager::Init<CommandDataServer>(CommandDataServer::Info{&list});
        // The row must be selected before the handler runs, because the handler is given only the
        // record and no position. The layer comes from the row itself, so `at` has to be a valid
        // index.
        engine->OperateItem(list[static_cast<std::size_t>(at)]->layer, at, false, -1);
        engine->isSet(replace);
        if (result) EventOpUIController::ResultCallback(ScreenData(*result));
        return notation::Describe(list);
    }
};

TEST_F(DecideDialogTest, ANewBranchBuildsItsBlockAndTheOtherwiseBoxAddsItsCase) {
    auto* d = OpenAs<DecideUIController>(CommandRecord(DecideModel{}));
    ASSERT_NE(d, nullptr);
    UI_Component2& var = *d->view->m_var;
    EXPECT_EQ(d->view->m_c1->SelectedIndex(), 0);
    EXPECT_EQ(ValueUIController::HeldIndex(var.m_btn1), 0);
    EXPECT_EQ(ValueUIController::HeldIndex(var.m_btn2), 0);
    EXPECT_EQ(var.m_odrop->Value(), "0");
    EXPECT_EQ(var.m_input->value, 0);
    auto plain = Confirm();
    ASSERT_TRUE(plain);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(plain->As<DecideModel>()->parm, (Parm{0, 0, 0, 0, 0, 0}));
    // The Add at index 1 is the insertion point: the head, a body slot one layer deeper and the
    // End go in front of it, and it stays last.
    EXPECT_EQ(Apply("X/0 Add/0", 1, false, plain), "X/0 Decide/0 Add/1 End/0 Add/0");

    d = OpenAs<DecideUIController>(CommandRecord(DecideModel{}));
    ASSERT_NE(d, nullptr);
    Press(d->view->m_elseBtn);
    auto withElse = Confirm();
    ASSERT_TRUE(withElse);
    EXPECT_EQ(withElse->As<DecideModel>()->parm[5], 1);
    EXPECT_EQ(Apply("X/0 Add/0", 1, false, withElse),
              "X/0 Decide/0 Add/1 Else:" + EventConst::Unqualified + "/0 Add/1 End/0 Add/0");
}

TEST_F(DecideDialogTest, ClearingTheOtherwiseBoxOfAStoredBranchRemovesTheCaseWithItsBody) {
    auto* d = OpenOn({1, 2, 1, 0, 0, 1});
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->view->m_elseBtn->Selected());
    Press(d->view->m_elseBtn);
    const auto result = Confirm();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->As<DecideModel>()->parm, (Parm{1, 2, 1, 0, 0, 0}));
    // Replacing the head with a record whose flag is 0 takes out the Else line, B, C and that
    // body's Add, while the first body keeps A.
    EXPECT_EQ(Apply("Decide:else/0 A/1 Add/1 Else:x/0 B/1 C/1 Add/1 End/0 Add/0", 0, true, result),
              "Decide/0 A/1 Add/1 End/0 Add/0");
}

TEST_F(DecideDialogTest, StoredConditionsShowOnTheirPages) {
    // The timer, on the variable page, with the comparison selected.
    auto* d = OpenOn({3, 0, 1, 5, 1, 0});
    ASSERT_NE(d, nullptr);
    UI_ESCV& timer = *d->view->m_timer;
    EXPECT_EQ(d->view->m_c1->SelectedIndex(), 3);
    EXPECT_TRUE(timer.m_compare->Selected());
    // The fifth number, 1, makes the fourth an index into the variables, so 5 shows as that
    // variable's name and not as an amount.
    EXPECT_EQ(timer.m_c1->SelectedIndex(), 1);
    EXPECT_EQ(timer.m_valueBtn->Text(), (*SingleData::variables)[5]);
    EXPECT_EQ(ConfirmParm(), (Parm{3, 0, 1, 5, 1, 0}));

    // A goods condition on "equipped".
    d = OpenOn({4, 1, 2, 0, 0, 0});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->view->m_item->m_optionDrop->Value(), "2");
    EXPECT_EQ(d->view->m_item->m_typeDrop->Value(), "1");
    EXPECT_EQ(ConfirmParm(), (Parm{4, 1, 2, 0, 0, 0}));

    // The current hero with the none row.
    d = OpenOn({0, 0, 0, 0, 0, 0});
    ASSERT_NE(d, nullptr);
    // The page index is not set here: this press is what turns kind 0 into 8, and the drop's "-1"
    // is stored as the number -1.
    Press(d->view->m_n77);
    d->view->m_roleSelect->SetValue("-1");
    EXPECT_EQ(ConfirmParm(), (Parm{8, -1, 0, 0, 0, 0}));
}

TEST_F(DecideDialogTest, TimerAndGoldCompareTwoWaysAndAKindSwitchKeepsTheRest) {
    struct Case {
        const char* what;
        Parm stored;
        int page;
        std::function<void(UI_DecidePanel&)> edit;
        Parm expected;
    };
    // Each row opens on one kind and confirms another; numbers the new kind does not use must
    // survive. In the timer row {0, 7, 4, 3, 0, 1} becomes {3, 7, 0, 40, 0, 1}: 7 and the
    // otherwise flag stay, while comparison 4 falls to 0 because the timer knows only 0 and 1.
    const std::vector<Case> cases = {
        {"timer, comparison off",
         {0, 7, 4, 3, 0, 1},
         3,
         [](UI_DecidePanel& v) { v.m_timer->m_valueInput->SetValue(40); },
         {3, 7, 0, 40, 0, 1}},
        {"gold, comparison on",
         {0, 7, 4, 3, 0, 0},
         7,
         [](UI_DecidePanel& v) {
             v.m_gold->m_compare->SetSelected(true);
             v.m_gold->m_valueInput->SetValue(60000);
         },
         {7, 7, 1, 60000, 0, 0}},
        {"switch",
         {5, 0, 0, 9, 1, 0},
         1,
         [](UI_DecidePanel& v) {
             ValueUIController::Bind(v.m_switchBtn, SingleData::switches, 4);
             v.m_switchCheck->SetSelected(true);
         },
         {1, 4, 1, 9, 1, 0}},
        {"self switch",
         {5, 0, 0, 9, 1, 0},
         2,
         [](UI_DecidePanel& v) { v.m_singleDrop->SetValue("3"); },
         {2, 3, 0, 9, 1, 0}},
        {"weapon count",
         {1, 2, 1, 0, 0, 1},
         5,
         [](UI_DecidePanel& v) {
             v.m_weapon->m_typeDrop->SetValue("2");
             v.m_weapon->m_optionDrop->SetValue("3");
             v.m_weapon->m_valueInput->SetValue(2);
         },
         {5, 2, 3, 2, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* d = OpenOn(c.stored);
        ASSERT_NE(d, nullptr);
        d->view->m_c1->SetSelectedIndex(c.page);
        c.edit(*d->view);
        EXPECT_EQ(ConfirmParm(), c.expected);
    }
}

TEST_F(DecideDialogTest, MissingChoicesAndEmptyListsKeepTheDialogOpen) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        Parm stored;
        std::function<void(UI_DecidePanel&)> edit;
        std::string toast;
    };
    const std::vector<Case> cases = {
        {"a stored switch outside the list",
         [] {},
         {1, 400, 1, 0, 0, 0},
         {},
         EventConst::PleaseSelectSwitchId},
        {"no variables",
         [] { SingleData::variables->clear(); },
         {0, 0, 0, 0, 0, 0},
         {},
         EventConst::PleaseSelectValueId},
        {"the operand variable unpicked",
         [] {},
         {7, 0, 0, 900, 1, 0},
         {},
         EventConst::PleaseSelectValueId},
        {"no goods",
         [] { SingleData::items->clear(); },
         {4, 0, 0, 1, 0, 0},
         {},
         EventConst::SelectCantEmpty},
        {"no armour",
         [] { SingleData::armors->clear(); },
         {6, 0, 0, 1, 0, 0},
         {},
         EventConst::SelectCantEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the lists that an earlier row emptied, so it has to come before prepare; the
        // dialog opens after both and meets the changed lists.
        SingleData::Load();
        c.prepare();
        // The check below compares the whole vector, so a toast left from an earlier row would
        // fail it.
        toasts_.clear();
        auto* d = OpenOn(c.stored);
        ASSERT_NE(d, nullptr);
        // Calling an empty std::function throws, and rows that need no edit leave it empty.
        if (c.edit) c.edit(*d->view);
        EXPECT_FALSE(ConfirmParm());
        EXPECT_TRUE(StillOpen());
        EXPECT_EQ(toasts_, std::vector<std::string>{c.toast});
        // The refused dialog is still on screen and has to go before the next row; leaving by the
        // back key must not yield a record either.
        EXPECT_FALSE(Cancel());
    }
}

TEST_F(DecideDialogTest, ShortRecordsPadAndNumbersClamp) {
    // Missing numbers are filled with 0 up to six. The conditional turns a failed open into an
    // empty optional, which fails the comparison.
    EXPECT_EQ(OpenOn({3}) ? ConfirmParm() : std::nullopt, (Parm{3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(OpenOn({}) ? ConfirmParm() : std::nullopt, (Parm{0, 0, 0, 0, 0, 0}));
    // The limit depends on the kind: -9999999 is the floor for a variable's operand, 9999 the
    // ceiling for the timer and 99999 for gold.
    EXPECT_EQ(OpenOn({0, 1, 4, -20000000, 0, 0}) ? ConfirmParm() : std::nullopt,
              (Parm{0, 1, 4, -9999999, 0, 0}));
    EXPECT_EQ(OpenOn({3, 0, 0, 12000, 0, 0}) ? ConfirmParm() : std::nullopt,
              (Parm{3, 0, 0, 9999, 0, 0}));
    EXPECT_EQ(OpenOn({7, 0, 0, 120000, 0, 0}) ? ConfirmParm() : std::nullopt,
              (Parm{7, 0, 0, 99999, 0, 0}));
}

}  // namespace
