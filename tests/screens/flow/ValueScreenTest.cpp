/*
 * Checks in both orientations that the value screen opens only in test play, that the call which
 * opens it also closes it, and that its pop-up writes one variable into the save. The pop-up is
 * added as a child of the screen and confirmed directly, and the list is read again afterwards.
 */
#include "screens/testplay/GameValueUICtrl.h"

#include "GameScreensFixture.h"
#include "screens/views/RunUIViews.h"

namespace {

class ValueScreen : public GameScreens {};

TEST_P(ValueScreen, OpensOnlyInTestPlayAndTheButtonClosesIt) {
    Config::isDebug = false;
    EXPECT_FALSE(GameValueUICtrl::Show());
    Step(2);
    EXPECT_EQ(Top(), nullptr) << "a published game never shows the values";
    Config::isDebug = true;
    EXPECT_TRUE(GameValueUICtrl::Show());
    Step(2);
    auto* screen = dynamic_cast<GameValueUICtrl*>(Top());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->view->m_list->NumItems(), 2);
    auto* row = dynamic_cast<RunUI::UI_VarBtn*>(screens::RowAt(screen->view->m_list, 1));
    ASSERT_NE(row, nullptr);
    // Row numbers count from 1 and have two digits here, so index 1 reads "02".
    EXPECT_EQ(row->m_title->Text(), "02:见过村长");
    EXPECT_EQ(row->m_value->Text(), "ON");
    Shoot("ValueScreen");
    EXPECT_TRUE(GameValueUICtrl::Show());
    Step(2);
    EXPECT_EQ(Top(), nullptr);
}

TEST_P(ValueScreen, ThePopUpChangesOneValueAndRefusesABadNumber) {
    Config::isDebug = true;
    GameValueUICtrl::Show();
    Step(2);
    auto* screen = dynamic_cast<GameValueUICtrl*>(Top());
    ASSERT_NE(screen, nullptr);
    auto* pop = GameBaseUICtrl::CreateK<GameVPopUICtrl>(GameVPopUICtrl::Info{1, 0});
    screen->AddChild(pop);
    Step(2);
    EXPECT_EQ(pop->view->m_value->Text(), "10");
    Shoot("ValuePop");
    // The leading 12 must not be taken as the number: the text is refused whole, and the pop-up
    // stays open for the next try.
    pop->view->m_value->SetText("12x");
    pop->Confirm();
    EXPECT_EQ(toasts.back(), "请输入正确数值");
    EXPECT_TRUE(pop->isRunning());
    pop->view->m_value->SetText("-4");
    pop->Confirm();
    Step(2);
    EXPECT_EQ(save->variables[0], -4);
    // The list opens on the switches; page 1 holds the variables, whose first row must show the
    // value just written.
    screen->view->m_c1->SetSelectedIndex(1);
    Step(2);
    auto* row = dynamic_cast<RunUI::UI_VarBtn*>(screens::RowAt(screen->view->m_list, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_value->Text(), "-4");
}

INSTANTIATE_TEST_SUITE_P(Orientations, ValueScreen, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Land" : "Portrait"; });

}  // namespace
