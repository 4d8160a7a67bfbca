/*
 * Pins down the frame loop and its helpers: the order of phases, when hooks and listeners added or
 * removed during a frame take effect, the clock, random numbers, pausing and steady memory use. A
 * frame runs its begin hooks, hands out the queued events and then runs the phases from input to
 * render. Hooks added while a frame runs wait for the next one, whereas removals count at once;
 * event listeners added during an event already hear the next event.
 */
#include "engine/App.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/InputInjector.h"
#include "engine/Tweens.h"
#include "support/AllocationCount.h"

namespace {

using engine::App;
using engine::Phase;

TEST(App, PhasesRunInFrameOrder) {
    App app;
    std::vector<std::string> seen;
    // Registered out of order on purpose: the phase decides, not the registration.
    for (Phase p : {Phase::Render, Phase::UiInput, Phase::Input, Phase::EndOfFrame,
                    Phase::LateUpdate, Phase::SceneUpdate, Phase::UiTimers, Phase::Navigation})
        app.AddHook(p, [&seen, p] { seen.push_back(engine::PhaseName(p)); });
    app.Frame();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"input", "navigation", "ui-timers", "scene-update",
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
        // The size check adds the hook in the first frame only; otherwise each frame would add one
        // more and lateRuns would grow faster.
        if (timerSaw.size() == 1) app.AddHook(Phase::UiTimers, [&] { ++lateRuns; });
    });
    app.Frame();
    EXPECT_EQ(timerSaw, std::vector<int>{1});
    EXPECT_EQ(lateRuns, 0) << "a hook added during a frame must not run in that frame";
    app.Frame();
    EXPECT_EQ(lateRuns, 1);
}

TEST(App, AHookAddedForALaterPhaseOfTheRunningFrameWaitsForTheNextFrame) {
    App app;
    std::vector<std::string> seen;
    app.AddHook(Phase::SceneUpdate, [&] {
        seen.push_back("update");
        if (seen.size() == 1) {
            app.AddHook(Phase::Render, [&] { seen.push_back("render"); });
            // Input has already passed in this frame and render is still to come, yet both hooks
            // wait alike. In the second frame they run on either side of the update.
            app.AddHook(Phase::Input, [&] { seen.push_back("input"); });
        }
    });
    app.Frame();
    EXPECT_EQ(seen, std::vector<std::string>{"update"});
    app.Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"update", "input", "update", "render"}));
}

TEST(App, RemovedHookNeverRunsAgainEvenMidFrame) {
    App app;
    int a = 0, b = 0;
    // The first hook captures this variable by reference, so it finds the id that is assigned only
    // after that hook was added.
    engine::HookId second = 0;
    app.AddHook(Phase::SceneUpdate, [&] {
        ++a;
        // From the second frame on the id is already gone, and removing it again does no harm.
        app.RemoveHook(second);
    });
    second = app.AddHook(Phase::SceneUpdate, [&] { ++b; });
    app.Step(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
}

TEST(App, OrderWithinPhase) {
    // The smaller number runs first, here -5 before 10, and hooks with equal numbers keep the
    // order in which they were added, so b comes before c.
    App app;
    std::string s;
    app.AddHook(
        Phase::EndOfFrame, [&] { s += "b"; }, 10);
    app.AddHook(
        Phase::EndOfFrame, [&] { s += "a"; }, -5);
    app.AddHook(
        Phase::EndOfFrame, [&] { s += "c"; }, 10);
    app.Frame();
    EXPECT_EQ(s, "abc");
}

TEST(App, RunStopsOnQuitAndFrameLimit) {
    App app;
    int frames = 0;
    app.AddHook(Phase::Render, [&] {
        // The fourth frame is finished and no fifth begins, long before the limit of 100.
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
    // The first frame has no earlier one to measure from.
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.0);
    now = 0.016;
    clock.BeginFrame();
    EXPECT_NEAR(clock.DeltaTime(), 0.016, 1e-12);
    now = 3.0;  // a three-second stall
    clock.BeginFrame();
    // The real gap is 3.0 - 0.016 = 2.984 s; the cap keeps one stall from becoming a huge step for
    // whatever moves by this time.
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.1);
    clock.SetFixedFrameTime(0.02);
    // The source jumps by 47 s, but a fixed frame time neither reads that jump nor needs the cap.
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
        // Drawn only to keep both generators at the same place; without it the next Range values
        // would differ.
        b.Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    // An empty range gives its lower bound, although the upper bound is otherwise excluded.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(WallClock, PinnedTimeIsReturnedUntilCleared) {
    auto t = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    engine::WallClock::Pin(t);
    EXPECT_EQ(engine::WallClock::Now(), t);
    // The pinned time is shared by the whole process and would stay for later tests.
    engine::WallClock::Pin(std::nullopt);
    EXPECT_NE(engine::WallClock::Now(), t);
}

TEST(App, FrameBeginHookRunsBeforeEventsAreRead) {
    App app;
    std::vector<std::string> order;
    app.AddFrameBeginHook([&] { order.push_back("begin"); });
    app.AddEventListener([&](const SDL_Event&) { order.push_back("event"); });
    // Even a hook placed far to the front of the input phase runs after the events have been
    // handed out.
    app.AddHook(
        Phase::Input, [&] { order.push_back("input"); }, -1000);
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    app.PushEvent(e);
    app.Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "event", "input"}));
}

TEST(App, ListenersMayRemoveThemselvesAndAddOthersWhileCalled) {
    App app;
    int first = 0, added = 0;
    engine::HookId self = 0;
    self = app.AddEventListener([&](const SDL_Event&) {
        ++first;
        app.RemoveEventListener(self);
        // The new listener misses the event being delivered and hears the second one, so both
        // counters end at 1.
        app.AddEventListener([&](const SDL_Event&) { ++added; });
    });
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    app.PushEvent(e);
    app.PushEvent(e);
    app.Frame();
    EXPECT_EQ(first, 1) << "a removed listener hears nothing more, not even in the same frame";
    EXPECT_EQ(added, 1) << "a listener added while called hears the next event";
}

TEST(App, PauseAndResumeAreToldOnChangeOnly) {
    App app;
    std::vector<bool> told;
    app.AddPauseListener([&](bool paused) { told.push_back(paused); });
    auto window = [&](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        app.PushEvent(e);
    };
    // Two events that both mean pause give a single notice, because the state has already changed
    // with the first.
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_HIDDEN);
    app.Frame();
    EXPECT_TRUE(app.Paused());
    window(SDL_WINDOWEVENT_RESTORED);
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    app.PushEvent(bg);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    app.PushEvent(bg);
    // This frame reads three events and tells of each change in turn, off, on, off, rather than
    // only of the state at its end.
    app.Frame();
    EXPECT_FALSE(app.Paused());
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

TEST(App, SteadyFramesAllocateNothing) {
    App app;
    app.GetClock().SetFixedFrameTime(0.016);
    engine::InputInjector inject(app);
    float x = 0;
    app.GetTweens().To(
        engine::TweenKind::Move, engine::TweenTarget(&x), 1,
        [&] { return engine::TweenValue{{x}}; }, [&](const engine::TweenValue& v) { x = v[0]; },
        engine::TweenValue{{100}}, 1000.0);
    int seen = 0;
    app.AddHook(Phase::SceneUpdate, [&] { seen += app.GetInput().TouchCount(); });
    // Press and release fall in separate frames, so the scene update of the first one sees a touch
    // that is down.
    auto frameWithInput = [&](int i) {
        float p = static_cast<float>(i % 50);
        inject.TouchDown(0, p, p);
        inject.TouchMove(0, p + 1, p);
        inject.Wheel(0, 1);
        inject.KeyDown(SDL_SCANCODE_A);
        app.Frame();
        inject.TouchUp(0, p + 1, p);
        inject.KeyUp(SDL_SCANCODE_A);
        app.Frame();
    };
    // The first rounds may still allocate while buffers grow to their working size; only the 200
    // rounds after them, 400 frames, must not.
    for (int i = 0; i < 20; ++i) frameWithInput(i);  // warm up
    const std::uint64_t allocated = allocationcount::Count();
    for (int i = 0; i < 200; ++i) frameWithInput(i);
    EXPECT_EQ(allocationcount::Count() - allocated, 0u);
    // These two checks show that the tween and the touches were really at work, so a count of zero
    // is not that of an idle loop.
    EXPECT_GT(x, 0);
    EXPECT_GT(seen, 0);
}

}  // namespace
