/*
 * Checks how a camera maps points between world units, screen pixels and viewport fractions, and
 * how cameras are listed and the main one is picked. Screen size is global state, so the fixture
 * sets it to 720 x 1280 before and after each test. Each test makes its Scene first and then
 * creates its objects and cameras.
 */
#include "engine/Camera.h"

#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Window.h"

namespace {

using namespace engine;

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraTest : ::testing::Test {
    void SetUp() override { Screen::SetSize(720, 1280); }
    void TearDown() override { Screen::SetSize(720, 1280); }
};

TEST_F(CameraTest, ConversionsBetweenScreenViewportAndWorld) {
    Scene scene(nullptr);
    auto* o = SceneObject::Create("Main Camera");
    o->SetLocalPosition({10, 20, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = 8;  // 16 units high on 1280 pixels: 80 pixels a unit
    EXPECT_FLOAT_EQ(cam->Aspect(), 720.0f / 1280.0f);

    struct Case {
        Vec3 world, screen, viewport;
    };
    // At 80 pixels a unit the 720-pixel width spans 9 units, so the left edge is 4.5 units from
    // the camera's x and the bottom edge 8 below its y. The third component is the distance from
    // the camera's plane: z 5 seen from z -10 gives 15. One unit right and up of the centre is
    // (360 + 80, 640 + 80).
    const Case cases[] = {
        {{10, 20, 0}, {360, 640, 10}, {0.5f, 0.5f, 10}},  // the centre, 10 in front
        {{10 - 4.5f, 12, 5}, {0, 0, 15}, {0, 0, 15}},     // bottom-left corner
        {{11, 21, -10}, {440, 720, 0}, {440 / 720.0f, 0.5625f, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world);
        ExpectNear(cam->ScreenToViewportPoint(c.screen), c.viewport);
    }
}

TEST_F(CameraTest, ViewportRectAndTargetDecideThePixelsAndShape) {
    Scene scene(nullptr);
    auto* cam = SceneObject::Create("cam")->AddComponent<Camera>();
    cam->rect = {0.5f, 0, 0.5f, 0.5f};
    // The rect holds fractions of the screen: x starts at 0.5 * 720 = 360, and the height is 0.5 *
    // 1280 = 640.
    EXPECT_EQ(cam->PixelRect(), (RectInt{360, 0, 360, 640}));
    EXPECT_FLOAT_EQ(cam->Aspect(), 360.0f / 640.0f);
    // The screen centre is the viewport's left edge, half-way up... of the top half.
    ExpectNear(cam->ScreenToViewportPoint({360, 320, 0}), {0, 0.5f, 0});
    // (540, 320) is the middle of that viewport, so it maps to the camera's own position whatever
    // the orthographic size.
    ExpectNear(cam->ScreenToWorldPoint({540, 320, 0}), {0, 0, 0});

    // Out-of-range rects are clipped to the screen.
    cam->rect = {-0.5f, 0.5f, 1, 1};
    // x runs from -0.5 to 0.5 and keeps 0 to 0.5; y runs from 0.5 to 1.5 and keeps 0.5 to 1.
    EXPECT_EQ(cam->PixelRect(), (RectInt{0, 640, 360, 640}));
}

TEST_F(CameraTest, RotatedCameraTurnsTheConversions) {
    Scene scene(nullptr);
    auto* o = SceneObject::Create("cam");
    o->SetLocalRotation(90);
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = 8;
    // Rotated a quarter turn, world +y points to the screen's left... world -x is up.
    Vec3 s = cam->WorldToScreenPoint({-1, 0, 0});
    EXPECT_NEAR(s.x, 360, 1e-2);
    EXPECT_NEAR(s.y, 640 + 80, 1e-2);
    ExpectNear(cam->ScreenToWorldPoint(s), {-1, 0, 0});
}

TEST_F(CameraTest, MainIsTheFirstEnabledMarkedCameraAndAllRunsByDepth) {
    Scene scene(nullptr);
    auto* a = SceneObject::Create("a")->AddComponent<Camera>();
    auto* b = SceneObject::Create("b")->AddComponent<Camera>();
    auto* c = SceneObject::Create("c")->AddComponent<Camera>();
    a->depth = 2;
    b->depth = -1;
    c->depth = 2;
    // Lower depth comes first, and the equal depths of a and c keep creation order.
    EXPECT_EQ(Camera::All(), (std::vector<Camera*>{b, a, c}));
    EXPECT_EQ(Camera::Main(), nullptr);
    c->isMain = true;
    b->isMain = true;
    // The pick follows depth order, not marking order: c was marked first, but b has depth -1.
    EXPECT_EQ(Camera::Main(), b);
    b->Object()->SetActive(false);
    EXPECT_EQ(Camera::Main(), c);
    EXPECT_EQ(Camera::All(), (std::vector<Camera*>{a, c}));
}

}  // namespace
