/*
 * Follows Score objects through fixed frames of 0.1 s: they rise by speed x frame time, fade their
 * renderer's material if there is one, and are destroyed when their lifetime ends. A Ref watches
 * each object, since a raw pointer could not tell that it is gone.
 */
#include "services/scenekit/Score.h"

#include <gtest/gtest.h>

#include "engine/App.h"
#include "engine/Material.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace {

using namespace engine;

struct ScoreTest : ::testing::Test {
    void SetUp() override { app.GetClock().SetFixedFrameTime(0.1); }
    App app;
    Scene scene{&app};
};

TEST_F(ScoreTest, RisesFadesAndIsGoneAfterItsLifetimeWhateverItsAlpha) {
    auto* o = SceneObject::Create("score");
    auto* text = o->AddComponent<SpriteRenderer>();
    // Kept here as well as in the renderer, to tell whether the fade changes this material or one
    // of the renderer's own.
    auto shared = std::make_shared<Material>(nullptr);
    shared->SetColor("_Color", {1, 0.5f, 0.25f, 1});
    text->material = shared;
    auto* score = o->AddComponent<Score>();
    score->speed = 2;
    Ref<SceneObject> alive(o);

    app.Frame();  // starts, then the first step
    EXPECT_EQ(score->mtext, text);
    Color c = text->material->GetColor("_Color");
    EXPECT_FLOAT_EQ(c.a, 0.98f);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(o->LocalPosition().y, 0.2f);
    // Other users of the material keep their colour.
    EXPECT_FLOAT_EQ(shared->GetColor("_Color").a, 1);

    app.Step(24);  // 2.4 s after it started
    ASSERT_TRUE(alive);
    // 25 steps of 2 x 0.1 = 0.2 units make 5.0.
    EXPECT_NEAR(o->LocalPosition().y, 5.0f, 1e-4);
    app.Step(1);
    EXPECT_FALSE(alive);  // alpha is still 0.5: the timer decides, not the fade
}

TEST_F(ScoreTest, WithoutARendererItStillRisesAndGoes) {
    auto* o = SceneObject::Create("bare");
    o->AddComponent<Score>()->speed = 1;
    Ref<SceneObject> alive(o);
    app.Step(10);
    EXPECT_NEAR(o->LocalPosition().y, 1.0f, 1e-4);
    // With the first ten frames this makes 3 s, past the lifetime.
    app.Step(20);
    EXPECT_FALSE(alive);
}

}  // namespace
