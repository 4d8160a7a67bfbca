// What the HUD tells the state dump it shows: the countdown as shown, the
// pictures shown, the HP panel and the controller, the front box as queued
// and the number box's field.
#include <gtest/gtest.h>

#include "screens/ScreenFixture.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/input/GameInputUICtrl.h"
#include "ui/TextField.h"
#include "ui/Texture.h"

namespace {

using HudShowingTest = screentest::ScreenTest;

TEST_F(HudShowingTest, TheHudReportsWhatItShowsNotWhatWasAsked) {
    GameRunUICtrl* hud = StartHud();
    ASSERT_NE(hud->view, nullptr);
    RunHud::Shown s = hud->Showing();
    EXPECT_EQ(s.boxType, 0);
    EXPECT_TRUE(s.boxContent.empty());
    EXPECT_TRUE(s.pictures.empty());

    hud->ShowTimer("9 秒");
    s = hud->Showing();
    EXPECT_TRUE(s.timer);
    EXPECT_EQ(s.timerText, "9 秒");
    hud->HideTimer();
    EXPECT_FALSE(hud->Showing().timer);

    auto texture = std::make_shared<ui::Texture>(8, 8);
    for (int number : {5, 2, 7}) hud->ShowImage(number, texture, 0, 0, 100, 100, {0, 0}, 0);
    hud->HideImage(5);
    EXPECT_EQ(hud->Showing().pictures, (std::vector<int>{2, 7}));

    for (bool shown : {false, true}) {
        hud->ShowInfo(shown);
        hud->ShowInput(shown);
        EXPECT_EQ(hud->Showing().info, shown);
        EXPECT_EQ(hud->Showing().controller, shown);
    }

    hud->ShowDialog(1, false, "Hello [v1]", 0, std::function<void()>(), true);
    hud->ShowInputText([](int) {});
    s = hud->Showing();
    EXPECT_EQ(s.boxType, 4);
    EXPECT_EQ(s.boxContent, (std::vector<std::string>{"Hello [v1]", "false"}))
        << "the content as queued, before the variables are put in";
    hud->Boxes().Confirm();
    hud->view->m_input->m_title->SetText("12");
    s = hud->Showing();
    EXPECT_EQ(s.boxType, 6);
    EXPECT_EQ(s.numberField, "12");
}

}  // namespace
