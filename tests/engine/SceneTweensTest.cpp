/*
 * Runs the tween helpers for scene objects, sprites and materials through an App whose clock is
 * fixed at 0.1 s a frame, so a number of steps stands for a known tween time. Each test starts
 * tweens, steps the app and reads the target back. They cover reaching the goal, losing the target
 * midway and being killed by target.
 */
#include "engine/SceneTweens.h"

#include <gtest/gtest.h>

#include "engine/App.h"
#include "engine/Scene.h"

namespace {

using namespace engine;

TEST(SceneTweens, MoveScaleRotateAndColourReachTheirGoals) {
    App app;
    app.GetClock().SetFixedFrameTime(0.1);
    Scene scene;
    auto* o = SceneObject::Create("o");
    auto* s = o->AddComponent<SpriteRenderer>();
    TweenMove(o, {10, 0, -1}, 1.0).SetEase(Ease::Linear);
    TweenScale(o, {-1, 2, 1}, 0.5);
    TweenRotation(o, 90, 0.5);
    TweenFade(s, 0, 1.0).SetEase(Ease::Linear);
    // Five frames are 0.5 s, half of the one-second linear tweens, so x is 10 * 0.5 = 5.
    app.Step(5);
    EXPECT_NEAR(o->LocalPosition().x, 5, 1e-3);
    EXPECT_NEAR(s->color.a, 0.5f, 1e-3);
    // Eleven frames in all make 1.1 s, past the longest duration, so the goals can be compared
    // exactly.
    app.Step(6);
    EXPECT_EQ(o->LocalPosition(), (Vec3{10, 0, -1}));
    EXPECT_EQ(o->LocalScale(), (Vec3{-1, 2, 1}));
    EXPECT_FLOAT_EQ(o->LocalRotation(), 90);
    EXPECT_FLOAT_EQ(s->color.a, 0);
    EXPECT_EQ(app.GetTweens().ActiveCount(), 0);
}

TEST(SceneTweens, ADestroyedTargetEndsItsTweensWithoutBeingTouched) {
    App app;
    app.GetClock().SetFixedFrameTime(0.1);
    Scene scene;
    auto* o = SceneObject::Create("o");
    bool completed = false;
    TweenMove(o, {1, 1, 1}, 1.0).OnComplete([&] { completed = true; });
    app.Step(2);
    SceneObject::Destroy(o);  // freed at the end of this frame
    // Twenty frames are 2 s, well past the duration, so a tween still running would have
    // completed.
    app.Step(20);
    EXPECT_FALSE(completed);
    EXPECT_EQ(app.GetTweens().ActiveCount(), 0);
}

TEST(SceneTweens, MaterialColourTweenAndKillByTarget) {
    App app;
    app.GetClock().SetFixedFrameTime(0.1);
    auto material = std::make_shared<Material>(nullptr);
    material->SetColor("_Flash", {1, 1, 1, 0});
    TweenMaterialColor(material, "_Flash", {0, 0, 0, 1}, 1.0).SetEase(Ease::Linear);
    app.Step(5);
    EXPECT_NEAR(material->GetColor("_Flash").a, 0.5f, 1e-3);
    EXPECT_EQ(KillTweens(material.get()), 1);
    app.Step(10);
    EXPECT_NEAR(material->GetColor("_Flash").a, 0.5f, 1e-3);
    // A material dropped mid-tween is simply gone.
    TweenMaterialColor(material, "_Flash", {0, 0, 0, 1}, 1.0);
    material.reset();
    // Only 0.3 s of a 1.0 s tween, so it cannot have ended by time.
    app.Step(3);
    EXPECT_EQ(app.GetTweens().ActiveCount(), 0);
}

}  // namespace
