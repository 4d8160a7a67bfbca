/*
 * Feeds mouse, touch and wheel input to the camera controller and checks which clicks it reports
 * and how the camera pans or zooms. Injected input takes effect as the app steps, so each gesture
 * is a series of events with frames between them, and the number of frames decides whether a press
 * becomes a long one. Click types gather in one list in order of arrival: 2 when a press has been
 * held long enough, 1 at a release. The last test covers the switch between the main and the mini
 * camera.
 */
#include "mapengine/CameraController.h"

#include <gtest/gtest.h>

#include <vector>

#include "EditorFixture.h"
#include "mapengine/Cameras.h"
#include "mapengine/MapPointer.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class CameraControllerTest : public maptest::EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        cam_ = MakeMainCamera(0, 0, 9);
        controller_ = CameraController::Inst();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null controller.
        ASSERT_NE(controller_, nullptr);
        EXPECT_FALSE(controller_->Enabled()) << "acts only while a screen enables it";
        controller_->SetEnabled(true);
        controller_->SetCamera(cam_);
        controller_->SetPosLimit({-50, -50, 0}, {50, 50, 0});
        controller_->SetClickAction([this](int type, Vec2) { clicks_.push_back(type); });
    }
    void TearDown() override {
        // A test may have installed a function that refers to its own local variable, which is
        // gone by now, so it is dropped before the rest is torn down.
        MapPointer::SetOverUiTest(nullptr);
        EditorFixture::TearDown();
    }
    Vec3 CamPos() const { return cam_->Object()->Position(); }
    // Moves the mouse by (dx, dy) window pixels a frame for n frames, held.
    void Drag(float& x, float& y, float dx, float dy, int n) {
        for (int i = 0; i < n; ++i) {
            x += dx;
            y += dy;
            inject_->MouseMove(x, y);
            app_->Step(1);
        }
    }

    engine::Camera* cam_ = nullptr;
    CameraController* controller_ = nullptr;
    std::vector<int> clicks_;
};

TEST_F(CameraControllerTest, PressesEndAsClicksLongPressesOrDrags) {
    struct Case {
        const char* name;
        int heldFrames;    // before moving
        float stepPixels;  // per frame while moving
        int movingFrames;
        std::vector<int> clicks;
        bool pans;
    };
    // What counts is the movement per frame, not the distance: the slow drag covers 400 pixels at
    // 10 a frame and does not pan, the fast one 150 at 30 a frame and does. The slow drag also
    // lasts 40 frames, about 0.67 s, so it ends as a long press. Once a long press has fired, even
    // a fast move no longer pans.
    const Case cases[] = {
        {"quick release", 5, 0, 0, {1}, false},
        {"held still past 0.5 s", 40, 0, 0, {2, 1}, false},
        {"long press then a fast move", 40, 30, 5, {2, 1}, false},
        {"slow drag", 0, 10, 40, {2, 1}, false},
        {"fast drag", 0, 30, 5, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks_.clear();
        // The camera goes back to x 0 for each case, because panning is detected as any x other
        // than 0.
        cam_->Object()->SetPosition({0, 0, -20});
        float x = 100, y = 300;
        inject_->MouseDown(engine::MouseButton::Left, x, y);
        app_->Step(1 + c.heldFrames);
        Drag(x, y, c.stepPixels, 0, c.movingFrames);
        inject_->MouseUp(engine::MouseButton::Left, x, y);
        app_->Step(2);
        EXPECT_EQ(clicks_, c.clicks);
        EXPECT_EQ(CamPos().x != 0, c.pans);
        if (c.pans) {
            EXPECT_LT(CamPos().x, 0) << "the content follows the finger";
        }
    }
}

TEST_F(CameraControllerTest, AFingerTapsAndLongPressesAsTheMouseDoes) {
    inject_->TouchDown(3, 120, 200);
    app_->Step(2);
    inject_->TouchUp(3, 120, 200);
    app_->Step(2);
    EXPECT_EQ(clicks_, (std::vector<int>{1}));
    inject_->TouchDown(3, 120, 200);
    // 35 frames are about 0.58 s, past the half second. The list is not cleared in between, so the
    // first tap's 1 stays in front.
    app_->Step(35);
    inject_->TouchUp(3, 120, 200);
    app_->Step(2);
    EXPECT_EQ(clicks_, (std::vector<int>{1, 2, 1}));
}

TEST_F(CameraControllerTest, TheLongPressFiresAtHalfASecond) {
    inject_->MouseDown(engine::MouseButton::Left, 100, 300);
    // 29 frames are about 0.48 s and 32 about 0.53 s, so the half second falls between the two
    // checks. The button is still down at the end, hence no 1.
    app_->Step(29);
    EXPECT_TRUE(clicks_.empty());
    app_->Step(3);
    EXPECT_EQ(clicks_, (std::vector<int>{2}));
}

TEST_F(CameraControllerTest, PanLimitsClampUnlessTheyAreEqual) {
    controller_->SetPosLimit({0, 0, 0}, {1, 1, 1});
    float x = 200, y = 300;
    inject_->MouseDown(engine::MouseButton::Left, x, y);
    app_->Step(1);
    Drag(x, y, -40, 40, 6);
    // Left and down on the screen: the camera goes right and up, as far as allowed.
    EXPECT_EQ(CamPos().x, 1);
    EXPECT_EQ(CamPos().y, 1);
    inject_->MouseUp(engine::MouseButton::Left, x, y);
    app_->Step(2);
    controller_->SetPosLimit({2, 2, 0}, {2, 2, 0});
    // The camera starts from (1, 1), where the last drag left it. Were the limits still applied,
    // it would stop at exactly 2, so anything beyond 2 shows that they are not.
    inject_->MouseDown(engine::MouseButton::Left, x, y);
    app_->Step(1);
    Drag(x, y, -40, 40, 6);
    EXPECT_GT(CamPos().x, 2) << "equal limits switch clamping off";
    EXPECT_GT(CamPos().y, 2);
}

TEST_F(CameraControllerTest, RightOrMiddleDragPansAndTheWheelZooms) {
    for (auto button : {engine::MouseButton::Right, engine::MouseButton::Middle}) {
        cam_->Object()->SetPosition({0, 0, -20});
        // The pointer is brought back first, so that the second button's drag also covers just the
        // 50 pixels from 100 to 150.
        inject_->MouseMove(100, 100);
        inject_->MouseDown(button, 100, 100);
        app_->Step(1);
        inject_->MouseMove(150, 100);
        app_->Step(1);
        inject_->MouseUp(button, 150, 100);
        app_->Step(1);
        // 50 pixels at 0.002 a pixel and size 9.
        EXPECT_NEAR(CamPos().x, -50 * CameraController::kPanFactor * 9, 1e-4);
        EXPECT_TRUE(clicks_.empty());
    }
    controller_->SetScaleLimit(5, 10);
    cam_->orthographicSize = 9.8f;
    // The size before the step is what is held against the limit: 9.8 is below 10, so a step of
    // 0.5 is taken to 10.3. From there the next notch outwards is refused, but one inwards still
    // works and gives 9.8.
    inject_->Wheel(0, -1);
    app_->Step(1);
    EXPECT_FLOAT_EQ(cam_->orthographicSize, 10.3f) << "may pass the limit by one step";
    inject_->Wheel(0, -1);
    app_->Step(1);
    EXPECT_FLOAT_EQ(cam_->orthographicSize, 10.3f);
    inject_->Wheel(0, 1);
    app_->Step(1);
    EXPECT_FLOAT_EQ(cam_->orthographicSize, 9.8f);
}

TEST_F(CameraControllerTest, TwoFingersPinchWhenFarApartAndOnlyPanWhenClose) {
    controller_->SetScaleLimit(2, 20);
    struct Case {
        float spread;  // start distance in window pixels
        bool zooms;
    };
    for (const Case c : {Case{60, false}, Case{200, true}}) {
        cam_->orthographicSize = 9;
        cam_->Object()->SetPosition({0, 0, -20});
        inject_->TouchDown(1, 100, 300);
        inject_->TouchDown(2, 100 + c.spread, 300);
        app_->Step(1);
        // Each finger moves 10 pixels outwards and 10 up. Their distance grows by 20 in both
        // cases, from 60 to 80 or from 200 to 220, so only the starting distance differs. The
        // centre keeps its x and rises by 10, which is why the pan is checked on y.
        inject_->TouchMove(1, 90, 290);
        inject_->TouchMove(2, 110 + c.spread, 290);
        app_->Step(1);
        inject_->TouchUp(1, 90, 290);
        inject_->TouchUp(2, 110 + c.spread, 290);
        app_->Step(2);
        EXPECT_EQ(cam_->orthographicSize != 9, c.zooms) << c.spread;
        if (c.zooms) {
            EXPECT_LT(cam_->orthographicSize, 9) << "spreading the fingers zooms in";
        }
        EXPECT_NE(CamPos().y, 0) << "the centre moved, so the camera pans";
        EXPECT_TRUE(clicks_.empty());
    }
}

TEST_F(CameraControllerTest, OverTheUiOnlyALongPressReleaseIsDelivered) {
    bool overUi = true;
    // The function reads overUi by reference, so the answer can change while the button is held.
    MapPointer::SetOverUiTest([&](Vec2) { return overUi; });
    inject_->MouseDown(engine::MouseButton::Left, 100, 300);
    app_->Step(3);
    inject_->MouseUp(engine::MouseButton::Left, 100, 300);
    app_->Step(2);
    EXPECT_TRUE(clicks_.empty());
    overUi = false;
    inject_->MouseDown(engine::MouseButton::Left, 100, 300);
    app_->Step(40);
    // The press began on the map and its long press has already fired, so the release is still
    // reported although the pointer now counts as over the UI.
    overUi = true;
    inject_->MouseUp(engine::MouseButton::Left, 100, 300);
    app_->Step(2);
    EXPECT_EQ(clicks_, (std::vector<int>{2, 1}));
}

TEST_F(CameraControllerTest, TheMiniCameraIsTheSameAfterMarkAndReset) {
    Cameras* cams = Cameras::Inst();
    ASSERT_NE(cams, nullptr);
    EXPECT_EQ(Cameras::main(), cam_);
    engine::Camera* mini = Cameras::mini();
    ASSERT_NE(mini, nullptr);
    EXPECT_FALSE(mini->Enabled());
    EXPECT_EQ(mini->cullingMask & (1u << 5), 0u) << "the UI layer is left out";
    // Distinct values are set before MarkMini, so that the checks after ResetMini can tell
    // restored values from defaults.
    mini->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
    mini->orthographicSize = 7;
    mini->Object()->SetPosition({3, -4, -5});
    const engine::Rect rect = mini->rect;
    Cameras::MarkMini();
    EXPECT_TRUE(mini->Enabled());
    EXPECT_FALSE(cam_->Enabled());
    Cameras::SetMini();
    EXPECT_EQ(mini->rect, Cameras::kPickerRect);
    mini->orthographicSize = 5;
    // In the picker viewport, at its first size, the view's top-left corner lies on
    // the map's corner.
    const Vec3 corner = mini->ViewportToWorldPoint({0, 1, 0});
    EXPECT_NEAR(corner.x, 0, 1e-4);
    EXPECT_NEAR(corner.y, 0, 1e-4);
    // Everything that ResetMini must put back is changed first. The render target was null before
    // the mark, so it has to be null again.
    mini->orthographicSize = 3;
    mini->backgroundColor = engine::Color::White();
    mini->targetTexture = engine::RenderTarget::Create(16, 16);
    Cameras::ResetMini();
    EXPECT_EQ(mini->rect, rect);
    EXPECT_EQ(mini->orthographicSize, 7);
    EXPECT_EQ(mini->backgroundColor, (engine::Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_EQ(mini->Object()->Position(), (Vec3{3, -4, -5}));
    EXPECT_EQ(mini->targetTexture, nullptr);
    EXPECT_FALSE(mini->Enabled());
    EXPECT_TRUE(cam_->Enabled());

    // The camera is moved well away, so its corner can only be at the origin again if ResetMain
    // places it. The corner depends on both position and size, so the two have to agree.
    cam_->Object()->SetPosition({40, 40, -20});
    Cameras::ResetMain();
    const Vec3 mainCorner = cam_->ViewportToWorldPoint({0, 1, 0});
    EXPECT_NEAR(mainCorner.x, 0, 1e-4);
    EXPECT_NEAR(mainCorner.y, 0, 1e-4);
    EXPECT_EQ(cam_->orthographicSize, Config::DefaultCameraSize);
}

}  // namespace
