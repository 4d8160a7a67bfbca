/*
 * Tests when a press on a box counts as a long press. The fixture arms a 100 x 100 box at (100,
 * 100) with a half-second wait and counts two callbacks, one made at the press and one when the
 * wait runs out. Tests send touches and then move the timers on by hand, so no real time passes.
 */
#include "ui/LongPress.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/Image.h"

using namespace ui;

namespace {

class LongPressTest : public uitest::UiTest {
  public:
    Graph& Box() { return *box_; }

  protected:
    void SetUp() override {
        UiTest::SetUp();
        fired_ = pressed_ = 0;
        box_ = std::make_shared<Graph>();
        box_->DrawRect(100, 100, 0, {}, {0, 200, 0, 255});
        box_->SetXY(100, 100);
        root().NormalLayer()->AddChild(box_);
        LongPress::Arm(
            *box_, 0.5f, [this] { ++fired_; }, [this] { ++pressed_; });
    }
    // Time passes in the toolkit's timers only.
    static void Wait(float seconds) {
        // Small steps let a timer run out partway through the wait, as it would over frames.
        for (float t = 0; t < seconds; t += 0.05f) Timers::Inst().Update(0.05f);
    }
    std::shared_ptr<Graph> box_;
    int fired_ = 0;
    int pressed_ = 0;
};

// What may happen between the press on the box and the end of the wait, and
// whether that is a long press.
TEST_F(LongPressTest, OnlyAPressHeldStillOnTheStageIsALongPress) {
    struct Case {
        const char* what;
        std::function<void(LongPressTest&)> meanwhile;
        int fired;
    };
    // The box covers 100 to 200 both ways. A move to (153, 152) is a few pixels, while (150, 230)
    // is 80 pixels down and off the box.
    const std::vector<Case> cases = {
        {"held still", [](LongPressTest&) {}, 1},
        {"held, moved within the threshold", [](LongPressTest&) { Move(153, 152); }, 1},
        {"released on the box", [](LongPressTest&) { Up(150, 150); }, 0},
        {"released off the box", [](LongPressTest&) { Up(400, 400); }, 0},
        {"moved away and held", [](LongPressTest&) { Move(150, 230); }, 0},
        {"cancelled", [](LongPressTest&) { root().CancelTouch(1); }, 0},
        {"the box left the stage", [](LongPressTest& t) { t.Box().RemoveFromParent(); }, 0},
    };
    for (const auto& c : cases) {
        // Each case gets a new stage, box and counters, since a case may take the box off the
        // stage or leave a touch cancelled.
        SetUp();
        Down(150, 150);
        EXPECT_EQ(pressed_, 1) << c.what;
        c.meanwhile(*this);
        Wait(0.6f);
        EXPECT_EQ(fired_, c.fired) << c.what;
        Wait(1.0f);
        EXPECT_EQ(fired_, c.fired) << c.what << ": at most once a press";
        Up(150, 150);
        TearDown();
    }
}

TEST_F(LongPressTest, AQuickSecondPressWaitsAfreshAndArmingAgainReplacesTheCall) {
    Down(150, 150);
    Wait(0.3f);
    Up(150, 150);
    Down(150, 150);
    // The two waits add up to 0.6 s, over the limit of 0.5 s, so a timer that outlived the first
    // release would fire here.
    Wait(0.3f);
    EXPECT_EQ(fired_, 0) << "the first press's wait ended with it";
    Wait(0.3f);
    EXPECT_EQ(fired_, 1);
    Up(150, 150);

    int other = 0;
    LongPress::Arm(*box_, 0.5f, [&] { ++other; });
    Down(150, 150);
    Wait(0.6f);
    Up(150, 150);
    EXPECT_EQ(fired_, 1);
    EXPECT_EQ(other, 1);

    LongPress::Disarm(*box_);
    Down(150, 150);
    Wait(0.6f);
    Up(150, 150);
    EXPECT_EQ(other, 1);
}

TEST_F(LongPressTest, TheBoxsOwnTouchListenersStay) {
    int ends = 0;
    box_->AddListener(Events::kTouchEnd, [&](EventContext&) { ++ends; });
    // Arming again replaces the earlier long press on the box, and must do so without clearing the
    // listener just added for the same touch event.
    LongPress::Arm(*box_, 0.5f, [this] { ++fired_; });
    Down(150, 150);
    Up(150, 150);
    EXPECT_EQ(ends, 1);
}

}  // namespace
