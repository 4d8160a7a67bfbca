/*
 * Drives the camera's following, placing, shaking and zooming frame by frame and compares where it
 * ends up with worked positions and sizes. Each test sets the map's size and a zoom or target,
 * gives a command, then steps the app at 1/60 s a frame, so lengths in frames turn directly into
 * seconds. The Moving and Zooming flags are checked along with the values, because a flag left set
 * would keep a wait open.
 */
#include "mapengine/CameraBehaviour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EditorFixture.h"
#include "mapengine/Vibration.h"

namespace {

using engine::Vec3;

class CameraBehaviourTest : public maptest::EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        cam_ = MakeMainCamera(0, 0, 5);
        // MakeMainCamera puts the camera at z -20. It goes to 0 here so that whole positions such
        // as {27, -29, 0} can be compared.
        cam_->Object()->SetPosition({0, 0, 0});
        follow_ = cam_->Object()->AddComponent<CameraBehaviour>();
        hero_ = engine::SceneObject::Create("hero");
        auto vibration = std::make_unique<DesktopVibration>();
        // Taken before the move, since the ownership goes to SetDevice. The pointer is for use
        // only until TearDown replaces the device.
        vibration_ = vibration.get();
        Vibration::SetDevice(std::move(vibration));
    }
    void TearDown() override {
        Vibration::SetDevice(nullptr);
        EditorFixture::TearDown();
    }
    Vec3 At() const { return cam_->Object()->Position(); }
    // The orthographic size that shows a view this many units wide.
    float SizeForWidth(float w) const { return w / 2 / cam_->Aspect(); }

    engine::Camera* cam_ = nullptr;
    CameraBehaviour* follow_ = nullptr;
    engine::SceneObject* hero_ = nullptr;
    DesktopVibration* vibration_ = nullptr;
};

// The view is 20 units wide and the map 15, so wherever the hero stands, even far off the map, x
// has one answer: 7, not 7.5.
TEST_F(CameraBehaviourTest, AViewWiderThanTheMapStaysAtItsMiddle) {
    follow_->Width = 15;
    follow_->Height = 40;
    follow_->Target = hero_;
    follow_->SetZoom(SizeForWidth(20));
    for (float x : {-30.f, 0.f, 7.5f, 14.f, 60.f}) {
        hero_->SetPosition({x, -20, 0});
        app_->Step(3);
        EXPECT_FLOAT_EQ(At().x, 7) << x;
    }
}

TEST_F(CameraBehaviourTest, TheViewStaysAboveTheRoomLeftForTheHud) {
    follow_->Width = 40;
    follow_->Height = 10;
    follow_->sceneoffsetH = 5;
    follow_->Target = hero_;
    follow_->DampTime = 0;
    struct Case {
        float viewHeight;
        float lowest, highest;
    };
    // The map and the room for the HUD take 10 + 5 = 15 units, from 0 down to -15. A view 12 high
    // has its centre between -15 + 6 = -9 and 0 - 6 = -6. A view 18 high does not fit, so both
    // bounds are the same height, -8.
    for (const Case c : {Case{18, -8, -8}, Case{12, -9, -6}}) {
        follow_->SetZoom(c.viewHeight / 2);
        for (float y : {10.f, -1.f, -7.f, -30.f}) {
            hero_->SetPosition({20, y, 0});
            app_->Step(1);
            EXPECT_GE(At().y, c.lowest) << c.viewHeight << " " << y;
            EXPECT_LE(At().y, c.highest) << c.viewHeight << " " << y;
        }
        hero_->SetPosition({20, -7.5f, 0});
        app_->Step(1);
        if (c.lowest != c.highest) {
            EXPECT_FLOAT_EQ(At().y, -8.5f) << "inside the range the camera follows (offset -1)";
        }
    }
}

TEST_F(CameraBehaviourTest, PlacingOutsideTheRectangleTakesTheNearestPointAndStopsFollowing) {
    follow_->Width = 30;
    follow_->Height = 30;
    follow_->SetZoom(5);
    follow_->Target = hero_;
    // The point lies left of and above the rectangle, so the nearest allowed point is the corner
    // at moveRect's own x and y.
    follow_->SetPos({-100, 100, 0}, 0);
    EXPECT_EQ(follow_->Target.Get(), nullptr);
    EXPECT_FLOAT_EQ(At().x, follow_->moveRect.x);
    EXPECT_FLOAT_EQ(At().y, follow_->moveRect.y);
    hero_->SetPosition({20, -20, 0});
    app_->Step(5);
    EXPECT_FLOAT_EQ(At().x, follow_->moveRect.x) << "it no longer follows";
}

TEST_F(CameraBehaviourTest, FollowingWithoutSmoothingKeepsTheOffsetAndSnaps) {
    follow_->Width = 50;
    follow_->Height = 50;
    follow_->SetZoom(5);
    hero_->SetPosition({20, -20, 0});
    // The offset is the camera's place less the hero's: (22 - 20, -19 + 20) = (2, 1). With the
    // hero at (25, -30) that puts the camera at (27, -29).
    cam_->Object()->SetPosition({22, -19, 0});
    follow_->SetFollow(hero_, 0);
    EXPECT_EQ(follow_->offset, (Vec3{2, 1, 0}));
    hero_->SetPosition({25, -30, 0});
    app_->Step(1);
    EXPECT_EQ(At(), (Vec3{27, -29, 0}));
    follow_->SetFollow(hero_, 30);
    EXPECT_EQ(follow_->offset, (Vec3{0, 0, 0})) << "a smoothed follow recentres";
    EXPECT_NEAR(follow_->DampTime, 0.5f, 1e-5);
    // A negative smoothing counts as none.
    follow_->SetFollow(hero_, -5);
    EXPECT_EQ(follow_->DampTime, 0);
    // No frame has run since the camera reached (27, -29), so the unsmoothed follow measured the
    // offset (2, 1) afresh, replacing the zero one.
    hero_->SetPosition({30, -31, 0});
    app_->Step(1);
    EXPECT_EQ(At(), (Vec3{32, -30, 0}));
}

TEST_F(CameraBehaviourTest, AShakeShrinksEachCycleAndPutsTheCameraBack) {
    cam_->Object()->SetPosition({3, -4, 0});
    // Each of the three cycles lasts 0.2 s and takes a third off the amplitude: 1.5, then 1.0
    // after 0.2 s, then 0.5 after 0.4 s. The checks at 0.3 and 0.5 s fall in the middle of a
    // cycle, clear of rounding at its ends.
    follow_->StartShake({1.5f, 0, 0}, 0.2f, 3, 0);
    EXPECT_EQ(vibration_->Count(), 1);
    app_->Step(18);  // 0.3 s: one cycle done
    EXPECT_NEAR(follow_->curPositonShake.x, 1.0f, 1e-5);
    app_->Step(12);  // 0.5 s
    EXPECT_NEAR(follow_->curPositonShake.x, 0.5f, 1e-5);
    EXPECT_NE(At().x, 3);
    app_->Step(7);  // just past 0.6 s
    EXPECT_EQ(follow_->curCycle, 3);
    EXPECT_EQ(At(), (Vec3{3, -4, 0}));
    EXPECT_EQ(vibration_->Count(), 1);
}

TEST_F(CameraBehaviourTest, AShakeWithAFixedAmplitudeKeepsIt) {
    follow_->StartShake({1, 0, 0}, 0.2f, 3, 1);
    app_->Step(30);
    EXPECT_EQ(follow_->curPositonShake.x, 1);
}

TEST_F(CameraBehaviourTest, ShakesOfEveryCommandSpeedEnd) {
    // Speed 10 used to make a cycle of no length, which never ended.
    for (int speed : {-3, 0, 1, 5, 9, 10, 200}) {
        const float cycle = CameraBehaviour::ShakeCycleTime(speed);
        EXPECT_GT(cycle, 0) << speed;
        const int cycles = CameraBehaviour::ShakeCycles(1.0f / 60, 30, cycle);
        follow_->StartShake({0.5f, 0, 0}, cycle, cycles, 0);
        // The shake's whole length in frames, rounded up, with three frames to spare.
        app_->Step(static_cast<int>(std::ceil(cycles * cycle * 60)) + 3);
        EXPECT_GE(follow_->curCycle, follow_->cycleCount) << speed;
    }
    // NaN fails every ordered comparison, so a test for "zero or less" alone would not catch it.
    for (float bad : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
        follow_->StartShake({0.5f, 0, 0}, bad, 3, 0);
        app_->Step(60);
        EXPECT_EQ(follow_->curCycle, 3) << bad;
    }
    EXPECT_EQ(CameraBehaviour::ShakeCycles(1.0f / 60, 30, 0), 0);
}

TEST_F(CameraBehaviourTest, ASmoothedZoomGrowsEvenlyAndEndsExactly) {
    EXPECT_EQ(cam_->orthographicSize, 5);
    follow_->SetScale(9, 30);
    EXPECT_TRUE(follow_->Zooming());
    EXPECT_NEAR(follow_->zoomspped, 4.0f / 30, 1e-6);
    // Fourteen frames give fifteen steps, 5 + 15 * 4 / 30 = 7: the zoom runs one step ahead of the
    // frame count.
    app_->Step(14);
    EXPECT_NEAR(cam_->orthographicSize, 5 + 15 * 4.0f / 30, 1e-4);
    EXPECT_TRUE(follow_->Zooming());
    float highest = 0;
    // The bound of 20 makes a zoom that never ends fail the test instead of hanging it.
    for (int i = 0; i < 20 && follow_->Zooming(); ++i) {
        app_->Step(1);
        highest = std::max(highest, cam_->orthographicSize);
    }
    EXPECT_FALSE(follow_->Zooming());
    EXPECT_EQ(cam_->orthographicSize, 9);
    EXPECT_LE(highest, 9);
}

TEST_F(CameraBehaviourTest, ZoomsAndMovesThatCannotRunNeverLeaveAWaitOpen) {
    struct Case {
        float size;
        int smooth;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{inf, 30}, Case{-2, 30}, Case{std::nanf(""), 30}, Case{7, -4}}) {
        follow_->SetScale(c.size, c.smooth);
        app_->Step(2);
        EXPECT_FALSE(follow_->Zooming()) << c.size << " " << c.smooth;
        EXPECT_TRUE(std::isfinite(cam_->orthographicSize));
        EXPECT_GT(cam_->orthographicSize, 0);
    }
    follow_->SetPos({std::nanf(""), 0, 0}, 20);
    EXPECT_FALSE(follow_->Moving());
    follow_->SetPos({1, -1, 0}, -3);
    EXPECT_FALSE(follow_->Moving());
}

// Lengths come from project files: the largest int is a very long zoom or
// move (its steps below what a float tells apart), not one that ends at once.
TEST_F(CameraBehaviourTest, TheLongestZoomsAndMovesGoOn) {
    const int longest = std::numeric_limits<int>::max();
    follow_->Width = 60;
    follow_->Height = 60;
    follow_->SetScale(9, longest);
    follow_->SetPos({30, -30, 0}, longest);
    app_->Step(3);
    EXPECT_TRUE(follow_->Zooming());
    EXPECT_TRUE(follow_->Moving());
    // A step is 4 / 2147483647, about 2e-9, while floats near 5 lie about 5e-7 apart. The size may
    // therefore stay at exactly 5, which is why equality is allowed here.
    EXPECT_GE(cam_->orthographicSize, 5);
    EXPECT_LT(cam_->orthographicSize, 9);
}

TEST_F(CameraBehaviourTest, AnInstantMoveOrZoomLetsTheSmoothedOneGoOn) {
    follow_->Width = 60;
    follow_->Height = 60;
    follow_->SetZoom(5);
    cam_->Object()->SetPosition({10, -10, 0});
    follow_->SetPos({30, -30, 0}, 20);
    EXPECT_TRUE(follow_->Moving());
    app_->Step(5);
    // The instant move clears Moving although the earlier routine is still running, so a false
    // flag does not mean that the camera will stay where it is.
    follow_->SetPos({12, -12, 0}, 0);
    EXPECT_FALSE(follow_->Moving());
    EXPECT_EQ(At(), (Vec3{12, -12, 0}));
    app_->Step(40);
    EXPECT_EQ(At(), (Vec3{30, -30, 0})) << "the routine went on to its own goal";

    follow_->SetScale(9, 10);
    app_->Step(3);
    // Unlike Moving above, Zooming stays set through the instant change, until the smoothed zoom
    // reaches 9.
    follow_->SetScale(6, 0);
    EXPECT_EQ(cam_->orthographicSize, 6);
    EXPECT_TRUE(follow_->Zooming());
    app_->Step(20);
    EXPECT_EQ(cam_->orthographicSize, 9);
    EXPECT_FALSE(follow_->Zooming());
}

}  // namespace
