/*
 * Steps particle systems by hand or through the app and checks how many particles live, where they
 * are and what they draw. Weather() supplies one shared setup, which the first two tests then
 * drive with known time steps, so that the counts follow from rate times time. The drawing test
 * builds its own system with one screen-filling particle and reads the frame back.
 */
#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>

#include "GfxFixture.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"

namespace {

using namespace engine;
using enginetest::At;
using enginetest::GfxTest;
using enginetest::Rgb;

// The weather systems' settings: 1 s lifetime, at most 100, no start speed, a box of
// (9, 1, 1), drifting by a velocity over lifetime.
ParticleSystem* Weather(SceneObject* o) {
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->startLifetime = 1;
    ps->maxParticles = 100;
    ps->startSpeed = 0;
    ps->emissionRate = 100;
    ps->shapeScale = {9, 1, 1};
    ps->velocityOverLifetimeEnabled = true;
    ps->velocityOverLifetime = {-5, -11, 0};
    return ps;
}

TEST(ParticleSystem, EmitsAtItsRateUpToTheLimitAndParticlesDieOfAge) {
    Scene scene(nullptr);
    auto* ps = Weather(SceneObject::Create("rain"));
    ASSERT_TRUE(ps->IsPlaying());  // plays on awake
    ps->emissionRate = 50;
    // 10 steps of 0.05 s at 50 a second make 25 particles. The tolerance of 1 allows for rounding
    // of the fraction carried between steps.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.05f);  // half a second
    EXPECT_NEAR(ps->ParticleCount(), 25, 1);
    for (const auto& p : ps->Particles()) {
        // The box is 1 deep around the origin and the velocity has no z part, so z stays within
        // half a unit.
        EXPECT_LE(std::abs(p.position.z), 0.5f);
        EXPECT_LT(p.position.y, 0.5f);  // falling
    }
    ps->emissionRate = 1000;
    // Another half second at 1000 a second would add 500, far past maxParticles.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.05f);
    EXPECT_EQ(ps->ParticleCount(), 100);  // the cap
    // Emission 0: those in flight live out their second, then none are left.
    ps->emissionRate = 0;
    ps->Simulate(0.5f);
    EXPECT_GT(ps->ParticleCount(), 0);
    // 0.5 + 0.6 is 1.1 s without emission, longer than the 1 s lifetime, so even the youngest
    // particle has died.
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Stop();
    // The rate is raised again so that the zero count below is due to Stop() and not to a rate of
    // 0.
    ps->emissionRate = 100;
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST(ParticleSystem, InactiveObjectDoesNotStep) {
    App app;
    app.GetClock().SetFixedFrameTime(0.1);
    Scene scene;
    auto* o = SceneObject::Create("snow");
    auto* ps = Weather(o);
    app.Step(3);
    int n = ps->ParticleCount();
    EXPECT_GT(n, 0);
    o->SetActive(false);
    // Three more frames of 0.1 s at 100 a second would change the count if the object still
    // stepped.
    app.Step(3);
    EXPECT_EQ(ps->ParticleCount(), n);
}

using ParticleDraw = GfxTest;

TEST_F(ParticleDraw, AdditiveParticlesBrightenWhatIsBehind) {
    Scene scene(nullptr);
    auto* cam = SceneObject::Create("cam");
    cam->SetLocalPosition({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 8;
    c->nearClip = 0;
    c->backgroundColor = {0.5f, 0, 0, 1};
    auto* o = SceneObject::Create("sand");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->material = Material::Create("Mobile/Particles/Additive", Solid({0, 1, 0, 1}, 4, 4));
    ASSERT_TRUE(ps->material);
    ps->startLifetime = 10;
    ps->startSpeed = 0;
    ps->startSize = 16;  // one particle covers the screen
    ps->shapeScale = {0, 0, 0};
    ps->emissionRate = 10;
    // 0.15 s at 10 a second is 1.5 particles, of which the whole one is emitted.
    ps->Simulate(0.15f);
    ASSERT_EQ(ps->ParticleCount(), 1);
    SceneRenderer renderer;
    Win().ClearAll();
    renderer.RenderAll();
    Image img = Win().ReadFrame();
    // Additive blending sums the channels: the background's half red (128) stays and the particle
    // adds full green.
    EXPECT_TRUE(enginetest::Close(At(img, 45, 80), Rgb{128, 255, 0})) << At(img, 45, 80);
}

}  // namespace
