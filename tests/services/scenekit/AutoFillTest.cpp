/*
 * Checks that an object with AutoFill is scaled until its sprite covers the main camera's view,
 * and is moved to the camera's x and y at depth 10. Both tests set the camera and sprite fields
 * first and then call scene.Update() once, which starts the component.
 */
#include "services/scenekit/AutoFill.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Window.h"

namespace {

using namespace engine;

TEST(AutoFillTest, StretchesTheSpriteOverTheCameraViewAtDepthTen) {
    Screen::SetSize(720, 1280);
    Scene scene(nullptr);
    auto* camObject = SceneObject::Create("Main Camera");
    camObject->SetLocalPosition({3, -2, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->isMain = true;
    cam->orthographicSize = 8;  // 16 units high, 9 wide

    auto* bg = SceneObject::Create("bg");
    auto* sr = bg->AddComponent<SpriteRenderer>();
    sr->sprite.rect = {0, 0, 300, 400};
    sr->sprite.pixelsPerUnit = 100;  // 3 x 4 units
    bg->AddComponent<AutoFill>();
    scene.Update();  // starts it

    // The view is 2 x 8 = 16 units high and 16 x 720 / 1280 = 9 wide, so the scales are 9 / 3 = 3
    // and 16 / 4 = 4.
    EXPECT_NEAR(bg->LocalScale().x, 3.0f, 1e-4);
    EXPECT_NEAR(bg->LocalScale().y, 4.0f, 1e-4);
    EXPECT_FLOAT_EQ(bg->LocalScale().z, 1);
    EXPECT_FLOAT_EQ(bg->Position().x, 3);
    EXPECT_FLOAT_EQ(bg->Position().y, -2);
    EXPECT_FLOAT_EQ(bg->Position().z, 10);
}

TEST(AutoFillTest, AnEmptySpriteKeepsItsScale) {
    Scene scene(nullptr);
    auto* cam = SceneObject::Create("cam")->AddComponent<Camera>();
    cam->isMain = true;
    auto* bg = SceneObject::Create("bg");
    bg->AddComponent<SpriteRenderer>();
    bg->AddComponent<AutoFill>();
    scene.Update();
    // Without a sprite size there is nothing to divide by, so the scale stays 1 while the depth is
    // still set.
    EXPECT_FLOAT_EQ(bg->LocalScale().x, 1);
    EXPECT_FLOAT_EQ(bg->Position().z, 10);
}

}  // namespace
