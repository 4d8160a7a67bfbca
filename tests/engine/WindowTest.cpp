/*
 * Checks how a window fits the game's picture into its own size and turns window points into
 * screen and world points. UpdateLayout applies a resize at once, while an attached App picks it
 * up from the event in its next frame. Tests that resize the window put it back to 90 x 160 before
 * they end.
 */
#include "engine/Window.h"

#include <gtest/gtest.h>

#include "GfxFixture.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"
#include "engine/Scene.h"

namespace {

using namespace engine;
using enginetest::GfxTest;

using WindowTest = GfxTest;

TEST_F(WindowTest, ContentIsLetterboxedToTheOrientationsShape) {
    Window& w = Win();
    EXPECT_EQ(w.ContentRect(), (RectInt{0, 0, 90, 160}));
    EXPECT_EQ(Screen::Width(), 90);
    SDL_SetWindowSize(w.Handle(), 200, 160);
    w.UpdateLayout();
    // A 9:16 picture 160 high is 90 wide, which leaves (200 - 90) / 2 = 55 on each side.
    EXPECT_EQ(w.ContentRect(), (RectInt{55, 0, 90, 160}));  // bars left and right
    // A click at the window's top-left of the content is the screen's top-left.
    Vec2 s = w.WindowToScreen({55, 0});
    EXPECT_FLOAT_EQ(s.x, 0);
    // Window y counts down from the top and screen y up from the bottom, so window y 0 becomes
    // 160.
    EXPECT_FLOAT_EQ(s.y, 160);

    w.SetOrientation(Orientation::Landscape);
    EXPECT_EQ(w.GetOrientation(), Orientation::Landscape);
    RectInt c = w.ContentRect();
    // The rectangle has whole pixels, so its shape can miss 16:9 a little: 200 x 112 gives 1.786
    // against 1.778.
    EXPECT_NEAR(static_cast<double>(c.width) / c.height, 16.0 / 9.0, 0.02);
    EXPECT_EQ(Screen::Width(), c.width);
    w.SetOrientation(Orientation::Portrait);
    SDL_SetWindowSize(w.Handle(), 90, 160);
    w.UpdateLayout();
    EXPECT_EQ(w.ContentRect(), (RectInt{0, 0, 90, 160}));
}

TEST_F(WindowTest, InputKnowsTheWindowSizeFromTheStartAndAfterAResize) {
    App app;
    Win().AttachTo(app);
    EXPECT_EQ(app.GetInput().WindowWidth(), 90);
    EXPECT_EQ(app.GetInput().WindowHeight(), 160);
    SDL_SetWindowSize(Win().Handle(), 200, 160);
    app.Frame();  // the resize arrives as an event
    EXPECT_EQ(app.GetInput().WindowWidth(), 200);
    EXPECT_EQ(Win().ContentRect(), (RectInt{55, 0, 90, 160}));
    SDL_SetWindowSize(Win().Handle(), 90, 160);
    app.Frame();
    EXPECT_EQ(app.GetInput().WindowWidth(), 90);
}

TEST_F(WindowTest, ScreenshotOfAFrameThroughTheAppHooks) {
    App app;
    Win().AttachTo(app);
    std::string path = OutPath("window-shot.png");
    // An image left by an earlier run would let the load below pass without a new screenshot.
    std::remove(path.c_str());
    Win().RequestScreenshot(path);
    app.Frame();
    EXPECT_TRUE(Win().ScreenshotTaken()) << Win().ScreenshotError();
    auto img = Image::Load(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Width(), 90);
    EXPECT_EQ(img->Height(), 160);
}

TEST_F(WindowTest, ATapInTheLetterboxedWindowLandsOnTheWorldPointUnderIt) {
    App app;
    Win().AttachTo(app);
    SDL_SetWindowSize(Win().Handle(), 200, 160);  // content 90 x 160 from x = 55
    Win().UpdateLayout();
    Scene scene;
    auto* o = SceneObject::Create("cam");
    o->SetLocalPosition({5, -5, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = 8;  // 10 pixels a unit
    engine::InputInjector inject(app);
    inject.TouchDown(0, 55 + 45 + 20, 80 - 30);  // 2 units right, 3 up of the centre
    app.Frame();
    const Touch* t = app.GetInput().FindTouch(0);
    ASSERT_NE(t, nullptr);
    // Window (120, 50) is screen (65, 110): 20 right of and 30 above the centre (45, 80). That is
    // 2 and 3 units from the camera at (5, -5), hence (7, -2).
    Vec2 screen = Win().WindowToScreen({t->x, t->y});
    Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 10});
    EXPECT_NEAR(world.x, 7, 1e-3);
    EXPECT_NEAR(world.y, -2, 1e-3);
    EXPECT_NEAR(world.z, 0, 1e-3);
    SDL_SetWindowSize(Win().Handle(), 90, 160);
    Win().UpdateLayout();
}

}  // namespace
