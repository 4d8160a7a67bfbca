/*
 * Plays a one-second transition on a panel with one box and checks the box's state after a number
 * of timer frames. Two items are set up: a linear move of x from 0 to 100, and a switch to hidden
 * at 0.5 s. Completion is counted through the play callback.
 */
#include "ui/Transition.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/Image.h"

using namespace ui;

namespace {

class TransitionTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = std::make_shared<Component>();
        box = std::make_shared<Graph>();
        box->name = "box";
        box->DrawRect(10, 10, 0, {}, {});
        panel->AddChild(box);
        // The panel owns the transition and t only points at it, so t must not be used once the
        // panel is gone. Items find the box by its name.
        t = panel->AddTransition("t");
        TransitionItem move;
        move.action = TransitionAction::XY;
        move.target = "box";
        move.tween = true;
        move.duration = 1;
        move.ease = Ease::Linear;
        move.start.f[0] = 0, move.end.f[0] = 100;
        t->AddItem(move);
        TransitionItem hide;
        hide.time = 0.5f;
        hide.action = TransitionAction::Visible;
        hide.target = "box";
        hide.start.b = false;
        t->AddItem(hide);
    }
    std::shared_ptr<Component> panel;
    std::shared_ptr<Graph> box;
    Transition* t = nullptr;
};

TEST_F(TransitionTest, PlaysTweensAndSetsAndCompletesOnce) {
    int done = 0;
    t->Play([&] { ++done; });
    // 15 frames are 0.25 s, so x is near 25. The next 20 reach 0.58 s, past the hide, and 40 more
    // pass the end.
    Frames(15, 1.f / 60);
    EXPECT_NEAR(box->X(), 25, 1);
    EXPECT_TRUE(box->Visible());
    Frames(20, 1.f / 60);
    EXPECT_FALSE(box->Visible());
    Frames(40, 1.f / 60);
    EXPECT_EQ(box->X(), 100);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t->Playing());
}

TEST_F(TransitionTest, ReverseRunsBackward) {
    t->PlayReverse();
    Frames(15, 1.f / 60);
    EXPECT_NEAR(box->X(), 75, 1);
    Frames(60, 1.f / 60);
    EXPECT_EQ(box->X(), 0);
}

TEST_F(TransitionTest, StopJumpsToTheEndAndCallsBackOnlyWhenAsked) {
    int done = 0;
    t->Play([&] { ++done; });
    Frames(5);
    // The first flag jumps to the end values, the second decides whether the callback runs.
    t->Stop(true, false);
    EXPECT_EQ(box->X(), 100);
    EXPECT_FALSE(box->Visible());
    EXPECT_EQ(done, 0);
    t->Play([&] { ++done; });
    t->Stop(false, true);
    EXPECT_EQ(done, 1);
}

TEST_F(TransitionTest, DisposedOwnerStopsThePlay) {
    t->Play();
    panel->Dispose();
    panel.reset();
    Frames(10);  // must not touch freed objects
    SUCCEED();
}

}  // namespace
