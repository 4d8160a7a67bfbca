/*
 * Checks how a display size becomes a smaller size shaped for a 720 x 1280 design, and when that
 * size takes effect. The first test runs the static calculation over a table. The second puts the
 * component on a hidden GL window: the size is stored as soon as the component is added, and
 * applied full screen only after the app has been to the background and back.
 */
#include "frame/ScreenSetResolution.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/Window.h"

namespace {

// A display of 9:16 or narrower gets width 720 and a scaled height: 1080 x 2400 gives 720 x 1600.
// A wider one gets height 1280 and a width rounded down: 1280 * 1000 / 1500 = 853.3, so 853.
TEST(ScreenSetResolution, DesignShapedSizeForTheDisplay) {
    struct Case {
        int w, h, cw, ch;
    } cases[] = {
        {720, 1280, 720, 1280},  {1080, 1920, 720, 1280}, {1080, 2400, 720, 1600},
        {1440, 3200, 720, 1600}, {1000, 1500, 853, 1280}, {1920, 1080, 2275, 1280},
        {720, 1600, 720, 1600},
    };
    for (const Case& c : cases) {
        const auto [w, h] = ScreenSetResolution::Candidate(c.w, c.h);
        EXPECT_EQ(w, c.cw) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.ch) << c.w << "x" << c.h;
    }
}

TEST(ScreenSetResolution, StoresANarrowerSizeAndAppliesItFullScreenWhenTheAppComesBack) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;  // the GL driver's, freed only at unload
#endif
    engine::WindowOptions o;
    o.width = 540;
    o.height = 960;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto window = engine::Window::Open(o, &error);
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    const engine::RectInt display = window->DisplayResolution();
    ASSERT_GT(display.width, 0);
    {
        // The app and the scene end with this block, while the window is still open.
        engine::App app;
        engine::Scene scene;
        window->AttachTo(app);
        auto* s = engine::SceneObject::Create("res")->AddComponent<ScreenSetResolution>();
        auto [cw, ch] = ScreenSetResolution::Candidate(display.width, display.height);
        if (cw < display.width) {
            // The stored width is made even, so a candidate of 853 is kept as 852; the height is
            // stored unchanged.
            EXPECT_EQ(s->scaleWidth, cw - cw % 2) << display.width << "x" << display.height;
            EXPECT_EQ(s->scaleHeight, ch);
        } else {
            EXPECT_EQ(s->scaleWidth, 0) << "a display no wider than the design keeps its size";
            EXPECT_EQ(s->scaleHeight, 0);
        }
        // Each event gets a frame of its own, so the app has really gone away before it comes
        // back.
        auto awayAndBack = [&] {
            for (Uint32 type :
                 {Uint32(SDL_APP_WILLENTERBACKGROUND), Uint32(SDL_APP_DIDENTERFOREGROUND)}) {
                SDL_Event e{};
                e.type = type;
                app.PushEvent(e);
                app.Frame();
            }
        };
        auto fullScreen = [&] {
            return (SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_FULLSCREEN) != 0;
        };
        ASSERT_FALSE(fullScreen());
        s->scaleWidth = 0;
        s->scaleHeight = 500;  // a height alone is no size
        awayAndBack();
        EXPECT_FALSE(fullScreen());
        EXPECT_EQ(s->scaleWidth, 0);
        EXPECT_EQ(s->scaleHeight, 500);
        s->scaleWidth = 640;
        s->scaleHeight = 480;
        awayAndBack();
        EXPECT_TRUE(fullScreen()) << "the stored size is applied on coming back";
        EXPECT_EQ(s->scaleWidth, 640) << "a stored size is never worked out again";
        window->SetResolution(540, 960, false);
        EXPECT_FALSE(fullScreen());
    }
}

}  // namespace
