#include "engine/App.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::App;
using engine::Phase;

TEST(App, PhasesRunInFrameOrder) {
    App app;
    std::vector<std::string> seen;
    // Registered out of order on purpose: the phase decides, not the registration.
    for (Phase p : {Phase::Render, Phase::UiInput, Phase::Input, Phase::EndOfFrame, Phase::LateUpdate,
                    Phase::SceneUpdate, Phase::UiTimers, Phase::Navigation})
        app.AddHook(p, [&seen, p] { seen.push_back(engine::PhaseName(p)); });
    app.Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"input", "navigation", "ui-timers", "scene-update",
                                              "late-update", "ui-input", "end-of-frame", "render"}));
}

TEST(App, TimerPhaseSeesWhatNavigationDidAndNewHooksWaitForNextFrame) {
    App app;
    int navigated = 0;
    std::vector<int> timerSaw;
    int lateRuns = 0;
    app.AddHook(Phase::Navigation, [&] { ++navigated; });
    app.AddHook(Phase::UiTimers, [&] {
        timerSaw.push_back(navigated);
        if (timerSaw.size() == 1) app.AddHook(Phase::UiTimers, [&] { ++lateRuns; });
    });
    app.Frame();
    EXPECT_EQ(timerSaw, std::vector<int>{1});
    EXPECT_EQ(lateRuns, 0) << "a hook added during a frame must not run in that frame";
    app.Frame();
    EXPECT_EQ(lateRuns, 1);
}

TEST(App, RemovedHookNeverRunsAgainEvenMidFrame) {
    App app;
    int a = 0, b = 0;
    engine::HookId second = 0;
    app.AddHook(Phase::SceneUpdate, [&] {
        ++a;
        app.RemoveHook(second);
    });
    second = app.AddHook(Phase::SceneUpdate, [&] { ++b; });
    app.Step(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
}

TEST(App, OrderWithinPhase) {
    App app;
    std::string s;
    app.AddHook(Phase::EndOfFrame, [&] { s += "b"; }, 10);
    app.AddHook(Phase::EndOfFrame, [&] { s += "a"; }, -5);
    app.AddHook(Phase::EndOfFrame, [&] { s += "c"; }, 10);
    app.Frame();
    EXPECT_EQ(s, "abc");
}

TEST(App, RunStopsOnQuitAndFrameLimit) {
    App app;
    int frames = 0;
    app.AddHook(Phase::Render, [&] {
        if (++frames == 4) app.Quit();
    });
    app.Run(100);
    EXPECT_EQ(frames, 4);
    App other;
    int n = 0;
    other.AddHook(Phase::Input, [&] { ++n; });
    other.Run(7);
    EXPECT_EQ(n, 7);
}

TEST(Clock, LagSpikeIsCappedAndFixedStepIsExact) {
    engine::Clock clock;
    double now = 0;
    clock.SetSource([&] { return now; });
    clock.BeginFrame();
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.0);
    now = 0.016;
    clock.BeginFrame();
    EXPECT_NEAR(clock.DeltaTime(), 0.016, 1e-12);
    now = 3.0;  // a three-second stall
    clock.BeginFrame();
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.1);
    clock.SetFixedFrameTime(0.02);
    now = 50;
    clock.BeginFrame();
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.02);
    EXPECT_EQ(clock.FrameCount(), 4);
}

TEST(Random, SeededRangesStayInBounds) {
    engine::Random a(42), b(42);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(3, 6);
        ASSERT_EQ(v, b.Range(3, 6)) << "same seed, same sequence";
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6) << "the upper bound is exclusive";
        sawLow |= v == 3;
        float f = a.Value();
        b.Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(WallClock, PinnedTimeIsReturnedUntilCleared) {
    auto t = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    engine::WallClock::Pin(t);
    EXPECT_EQ(engine::WallClock::Now(), t);
    engine::WallClock::Pin(std::nullopt);
    EXPECT_NE(engine::WallClock::Now(), t);
}

}  // namespace
