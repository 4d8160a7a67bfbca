#include "services/FPS.h"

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
    app.Run(30);
    double fixed = std::chrono::duration<double>(C::now() - t0).count();
    EXPECT_LT(fixed, 0.9);  // a second's worth of frames would take a second if it slept
}

}  // namespace
