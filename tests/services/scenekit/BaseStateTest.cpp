/*
 * Drives BaseState through a recording subclass, and MessageEvent on its own. A monitor holds the
 * shared gameState against its own preState: on a difference it takes the new state in and runs
 * the change hook, otherwise it runs the hook of that state, and AllState follows in both cases.
 * Messages from SendMsg travel over the shared MessageReceive bus to monitors that have started
 * and are not yet destroyed. Because state and bus are static, the tests reset the one and count
 * relative to the other.
 */
#include "services/scenekit/BaseState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/App.h"
#include "engine/Scene.h"

namespace {

using namespace engine;

// Records which hooks ran, frame by frame.
class Recorder : public BaseState {
  public:
    std::vector<std::string> seen;
    std::vector<std::string> messages;

  protected:
    void ChangeState() override { seen.push_back("Change"); }
    void WaitStopState() override { seen.push_back("Wait"); }
    void AllState() override { seen.push_back("All"); }
    void StartState() override { seen.push_back("Start"); }
    void RunState() override { seen.push_back("Run"); }
    void PauseState() override { seen.push_back("Pause"); }
    void StopState() override { seen.push_back("Stop"); }
    void ReadyState() override { seen.push_back("Ready"); }
    // A message may carry no name; it is then recorded as "?".
    void MyEvent(const MsgModel& m) override { messages.push_back(m.Name().value_or("?")); }
};

// gameState outlives a test, so it is put back to Start on both sides. The scene takes the address
// of app, which is why app is declared first: members are destroyed in reverse order, so it also
// goes last.
struct BaseStateTest : ::testing::Test {
    void SetUp() override {
        BaseState::gameState = GameState::Start;
        app.GetClock().SetFixedFrameTime(1.0 / 60);
    }
    void TearDown() override { BaseState::gameState = GameState::Start; }
    App app;
    Scene scene{&app};
};

TEST_F(BaseStateTest, FirstFrameChangesThenTheStateHookRunsEachFrame) {
    auto* r = SceneObject::Create("monitor")->AddComponent<Recorder>();
    // A new monitor begins at Ready while the fixture has set Start, so its first frame counts as
    // a change and runs ChangeState instead of StartState.
    EXPECT_EQ(r->preState, GameState::Ready);
    app.Frame();
    EXPECT_EQ(r->seen, (std::vector<std::string>{"Change", "All"}));
    EXPECT_EQ(r->preState, GameState::Start);
    r->seen.clear();
    app.Step(2);
    EXPECT_EQ(r->seen, (std::vector<std::string>{"Start", "All", "Start", "All"}));
}

TEST_F(BaseStateTest, ClassWideStateChangeReachesEveryMonitorOnce) {
    auto* a = SceneObject::Create("a")->AddComponent<Recorder>();
    auto* b = SceneObject::Create("b")->AddComponent<Recorder>();
    // The first frame takes Start in and the second runs its hook, so after the clearing only the
    // effects of the pause are recorded.
    app.Step(2);
    a->seen.clear();
    b->seen.clear();
    // One write serves both monitors: each compares with its own preState, so neither uses up the
    // change for the other. Of the three frames, the first gives Change and the next two give
    // Pause.
    BaseState::gameState = GameState::Pause;
    app.Step(3);
    const std::vector<std::string> expected{"Change", "All", "Pause", "All", "Pause", "All"};
    EXPECT_EQ(a->seen, expected);
    EXPECT_EQ(b->seen, expected);
}

TEST_F(BaseStateTest, EachStateRunsItsOwnHook) {
    const std::pair<GameState, const char*> cases[] = {
        {GameState::Ready, "Ready"}, {GameState::Start, "Start"}, {GameState::Run, "Run"},
        {GameState::Pause, "Pause"}, {GameState::Stop, "Stop"},   {GameState::Wait, "Wait"},
    };
    auto* r = SceneObject::Create("m")->AddComponent<Recorder>();
    // MonitorState is called directly, without a frame, so each call adds exactly one pass to the
    // record.
    for (auto [state, hook] : cases) {
        BaseState::gameState = state;
        r->MonitorState();  // takes the state in (a Ready monitor already has it)
        r->seen.clear();
        r->MonitorState();
        EXPECT_EQ(r->seen, (std::vector<std::string>{hook, "All"})) << hook;
    }
}

TEST_F(BaseStateTest, MonitorsHearMessagesWhileTheyLive) {
    // The bus is shared by the whole process, so the counts are compared with what was there
    // before.
    std::size_t before = BaseState::MessageReceive.Count();
    auto* a = SceneObject::Create("a")->AddComponent<Recorder>();
    auto* bObject = SceneObject::Create("b");
    auto* b = bObject->AddComponent<Recorder>();
    BaseState::SendMsg(MsgModel("early"));  // nobody has started yet
    // Monitors join the bus when they start in this frame, which is why "early" reaches neither.
    app.Frame();
    EXPECT_EQ(BaseState::MessageReceive.Count(), before + 2);
    BaseState::SendMsg(MsgModel("hello"));
    // Destroying the object takes b's callback off the bus at once, so "after" goes to a alone.
    SceneObject::DestroyImmediate(bObject);
    BaseState::SendMsg(MsgModel("after"));
    EXPECT_EQ(a->messages, (std::vector<std::string>{"hello", "after"}));
    EXPECT_EQ(b->messages, (std::vector<std::string>{"hello"}));
    EXPECT_EQ(BaseState::MessageReceive.Count(), before + 1);
    SceneObject::DestroyImmediate(a->Object());
    EXPECT_EQ(BaseState::MessageReceive.Count(), before);
}

TEST(MessageEventTest, CallsInRegistrationOrderAndRemovesOnlyTheGivenOne) {
    MessageEvent bus;
    std::string order;
    bus.Invoke(MsgModel("none"));  // empty: nothing happens
    auto a = bus.Add([&](const MsgModel&) { order += "a"; });
    bus.Add([&](const MsgModel&) { order += "b"; });
    bus.Add([&](const MsgModel&) { order += "c"; });
    bus.Invoke(MsgModel("x"));
    bus.Remove(a);
    bus.Remove(a);  // already gone
    bus.Invoke(MsgModel("y"));
    // "x" calls a, b and c; "y" comes after a was removed and calls b and c, giving "abc" + "bc".
    EXPECT_EQ(order, "abcbc");
}

TEST(MessageEventTest, ConcurrentAddsAndRemovesLoseNoCallback) {
    MessageEvent bus;
    constexpr int kThreads = 8, kPerThread = 200;
    std::atomic<int> calls{0};
    // One list per thread, so push_back needs no lock.
    std::vector<std::vector<MessageEvent::Handle>> kept(kThreads);
    std::atomic<bool> go{false};
    // Holds the threads at go until all have been created, so their work overlaps instead of
    // running one after another. Every thread is joined before it returns, so the caller can then
    // read kept and calls without a race.
    auto runAll = [&](auto work) {
        std::vector<std::thread> threads;
        go = false;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                while (!go) std::this_thread::yield();
                work(t);
            });
        go = true;
        for (auto& th : threads) th.join();
    };
    runAll([&](int t) {
        for (int i = 0; i < kPerThread; ++i) {
            auto h = bus.Add([&](const MsgModel&) { ++calls; });
            // Every other one is taken away again at once, racing the others' adds.
            if (i % 2)
                bus.Remove(h);
            else
                kept[t].push_back(h);
        }
    });
    bus.Invoke(MsgModel("x"));
    // 8 x 200 = 1600 callbacks are added and the odd half removed again, which leaves 800.
    EXPECT_EQ(calls, kThreads * kPerThread / 2);

    // Removing from every thread at once takes away exactly what each one names.
    runAll([&](int t) {
        // Each list holds 100 handles; steps of two remove 50 of them, so 8 x 50 = 400 callbacks
        // remain.
        for (std::size_t i = 0; i < kept[t].size(); i += 2) bus.Remove(kept[t][i]);
    });
    calls = 0;
    bus.Invoke(MsgModel("y"));
    EXPECT_EQ(calls, kThreads * kPerThread / 4);
}

}  // namespace
