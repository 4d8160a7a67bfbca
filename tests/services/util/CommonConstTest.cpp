/*
 * Checks the corner and centre points on the screen and in the world, and IsBeyond, which tells
 * whether a circle reaches or crosses the edge of the camera's view. The screen size and main
 * camera are set up before the first CommonConst call, because the points depend on both.
 */
#include "services/util/CommonConst.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Window.h"

namespace {

using engine::Vec2;

// The points are taken once per run, so one test sees the camera they come from.
TEST(CommonConst, CornersThroughTheMainCameraAndTheEdgeTest) {
    engine::Screen::SetSize(720, 1280);
    engine::Scene scene(nullptr);
    auto* o = engine::SceneObject::Create("Main Camera");
    o->SetLocalPosition({10, 20, -10});
    auto* cam = o->AddComponent<engine::Camera>();
    cam->isMain = true;
    cam->orthographicSize = 8;  // 16 units high; 9 units wide on 720 x 1280

    EXPECT_EQ(CommonConst::ScreenLTPos(), (Vec2{0, 1280}));
    EXPECT_EQ(CommonConst::ScreenRBPos(), (Vec2{720, 0}));
    EXPECT_EQ(CommonConst::ScreenCenterPos(), (Vec2{360, 640}));
    auto near = [](Vec2 a, Vec2 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
    };
    // Half the view is 4.5 x 8 around the camera at (10, 20): left 10 - 4.5 = 5.5, top 20 + 8 =
    // 28, right 14.5 and bottom 12.
    near(CommonConst::WorldLTPos(), {5.5f, 28});
    near(CommonConst::WorldRBPos(), {14.5f, 12});
    near(CommonConst::WorldCenterPos(), {10, 20});

    // Radii of 0.25 keep every sum exact in binary.
    struct Case {
        Vec2 position;
        float radius;
        bool beyond;
    };
    // Touching the edge already counts as beyond: 5.75 - 0.25 = 5.5 is the left edge, so true,
    // while 6 - 0.25 = 5.75 is still inside.
    const Case cases[] = {
        {{10, 20}, 1, false},        {{5.75f, 20}, 0.25f, true},  {{6, 20}, 0.25f, false},
        {{14.25f, 20}, 0.25f, true}, {{14, 20}, 0.25f, false},    {{10, 12.25f}, 0.25f, true},
        {{10, 12.5f}, 0.25f, false}, {{10, 27.75f}, 0.25f, true}, {{10, 27.5f}, 0.25f, false},
        {{30, 40}, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonConst::IsBeyond(c.position, c.radius), c.beyond)
            << c.position.x << "," << c.position.y << " r " << c.radius;
    }
}

}  // namespace
