#include "services/scenekit/FPS.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/App.h"
#include "engine/Scene.h"

namespace {

using namespace engine;

TEST(FPSTest, CreatingItSetsThirtyFramesASecond) {
    App app;
    Scene scene(&app);
    EXPECT_EQ(app.TargetFrameRate(), 0);
    SceneObject::Create("fps")->AddComponent<FPS>();
    EXPECT_EQ(app.TargetFrameRate(), 30);
}

TEST(FPSTest, RealTimeRunsSleepOutTheFrameFixedStepRunsDoNot) {
    App app;
    app.SetTargetFrameRate(30);
    using C = std::chrono::steady_clock;
    auto t0 = C::now();
    app.Run(6);
    double real = std::chrono::duration<double>(C::now() - t0).count();
    EXPECT_GE(real, 5.0 / 30);  // six frames of at least 1/30 s each

    app.GetClock().SetFixedFrameTime(1.0 / 30);
    t0 = C::now();
    app.Run(300);
    double fixed = std::chrono::duration<double>(C::now() - t0).count();
    // Ten seconds' worth of empty frames: sleeping would take ten seconds, not
    // sleeping a few milliseconds, so the wide margin survives a loaded machine.
    EXPECT_LT(fixed, 5.0);
}

}  // namespace
