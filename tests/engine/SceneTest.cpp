#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App.h"
#include "support/ExpectedWarnings.h"

namespace {

using engine::App;
using engine::Component;
using engine::Scene;
using engine::SceneObject;
using engine::Yield;

struct Counter : Component {
    std::vector<std::string>* log;
    std::string tag;
    std::function<void(Counter*)> onUpdate;
    Counter(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    void Update() override {
        log->push_back(tag);
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { log->push_back(tag + ":late"); }
    void OnDestroy() override { log->push_back(tag + ":destroy"); }
};

struct Plain : Component {};

TEST(Scene, ComponentsStepInCreationOrderThenLate) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still reports
    App app;
    Scene scene;
    auto* b = SceneObject::Create("b");
    auto* a = SceneObject::Create("a");
    a->AddComponent<Counter>(&log, "a1");
    b->AddComponent<Counter>(&log, "b1");
    a->AddComponent<Counter>(&log, "a2");
    app.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "a1:late", "b1:late", "a2:late"}));
}

TEST(Scene, DestroyDuringIterationIsSafeAndTakesEffectAsAsked) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still reports
    App app;
    Scene scene;
    auto* o1 = SceneObject::Create("o1");
    auto* o2 = SceneObject::Create("o2");
    auto* o3 = SceneObject::Create("o3");
    auto* first = o1->AddComponent<Counter>(&log, "1");
    o2->AddComponent<Counter>(&log, "2");
    o3->AddComponent<Counter>(&log, "3");
    // The first destroys the second at once (it no longer steps this frame), itself at
    // the end of the frame (it finishes the frame), and adds a component that first
    // steps next frame.
    bool done = false;
    first->onUpdate = [&](Counter* self) {
        if (done) return;
        done = true;
        SceneObject::DestroyImmediate(o2);
        SceneObject::Destroy(self->Object());
        o3->AddComponent<Counter>(&log, "new");
    };
    app.Frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"1", "2:destroy", "3", "1:late", "3:late", "1:destroy"}));
    EXPECT_EQ(SceneObject::Find("o1"), nullptr);
    EXPECT_EQ(SceneObject::Find("o2"), nullptr);
    log.clear();
    app.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"3", "new", "3:late", "new:late"}));
    EXPECT_EQ(scene.ObjectCount(), 1);
}

TEST(Scene, DestroyingAParentTakesItsChildren) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still reports
    Scene scene(nullptr);
    auto* p = SceneObject::Create("p");
    auto* c = SceneObject::Create("c", p);
    p->AddComponent<Counter>(&log, "p");
    c->AddComponent<Counter>(&log, "c");
    SceneObject::DestroyImmediate(p);
    EXPECT_EQ(log, (std::vector<std::string>{"p:destroy", "c:destroy"}));
    EXPECT_TRUE(c->IsDestroyed());
    scene.EndOfFrame();
    EXPECT_EQ(scene.ObjectCount(), 0);
}

TEST(Scene, LoadKeepsOnlyObjectsMarkedToSurvive) {
    Scene scene(nullptr);
    auto* service = SceneObject::Create("_FileOperate");
    auto* inner = SceneObject::Create("inner", service);
    service->AddComponent<Plain>();
    SceneObject::DontDestroyOnLoad(inner);  // marks its root
    auto* map = SceneObject::Create("map");
    SceneObject::Create("tiles", map);
    scene.Load();
    scene.EndOfFrame();
    EXPECT_EQ(SceneObject::Find("_FileOperate"), service);
    EXPECT_EQ(SceneObject::Find("_FileOperate/inner"), inner);
    EXPECT_EQ(SceneObject::Find("map"), nullptr);
    EXPECT_EQ(SceneObject::Find("tiles"), nullptr);
    EXPECT_NE(scene.FindObjectOfType<Plain>(), nullptr);
    EXPECT_EQ(scene.ObjectCount(), 2);
}

TEST(Scene, RoutinesStepOncePerFrameAfterUpdatesAndWaitForTheirDelay) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still reports
    App app;
    app.GetClock().SetFixedFrameTime(0.1);
    Scene scene;
    auto* o = SceneObject::Create("o");
    auto* c = o->AddComponent<Counter>(&log, "u");
    int steps = 0;
    // The first step runs inside StartRoutine; the next ones one a frame, after Update.
    c->StartRoutine([&]() mutable {
        log.push_back("r");
        log.back() += std::to_string(++steps);  // (not "r" + ...: a false GCC 12 warning)
        return steps < 3 ? Yield::Next() : Yield::Stop();
    });
    EXPECT_EQ(log, (std::vector<std::string>{"r1"}));
    app.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"r1", "u", "r2", "u:late", "u", "r3", "u:late", "u",
                                             "u:late"}));

    // Invoke after 0.3 s: three frames of 0.1 s.
    int fired = 0;
    c->Invoke([&] { ++fired; }, 0.3);
    app.Step(2);
    EXPECT_EQ(fired, 0);
    app.Step(1);
    EXPECT_EQ(fired, 1);
    app.Step(5);
    EXPECT_EQ(fired, 1);

    // Repeating every 0.2 s until stopped.
    auto id = c->Invoke([&] { ++fired; }, 0, 0.2);
    app.Step(5);  // fires at 0.1 (the next frame), 0.3, 0.5
    EXPECT_EQ(fired, 4);
    c->StopRoutine(id);
    app.Step(5);
    EXPECT_EQ(fired, 4);
}

TEST(Scene, RoutinesStopWithTheirObjectAndOnRequest) {
    support::ExpectWarnings(1);
    App app;
    Scene scene;
    auto* o = SceneObject::Create("o");
    auto* c = o->AddComponent<Plain>();
    int a = 0, b = 0;
    c->StartRoutine([&] {
        ++a;
        return Yield::Next();
    });
    c->StartRoutine([&] {
        ++b;
        return Yield::Next();
    });
    app.Step(2);
    EXPECT_EQ(a, 3);
    // Deactivating stops every routine of the object, as does StopAllRoutines.
    o->SetActive(false);
    o->SetActive(true);
    app.Step(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    // Starting one on an inactive object does nothing.
    o->SetActive(false);
    EXPECT_EQ(c->StartRoutine([&] {
        ++a;
        return Yield::Next();
    }),
              0u);
    EXPECT_EQ(a, 3);
    o->SetActive(true);
    c->StartRoutine([&] {
        ++a;
        return Yield::Next();
    });
    c->StopAllRoutines();
    app.Step(2);
    EXPECT_EQ(a, 4);
}

TEST(Scene, RoutineStartedByARoutineStepsFromTheNextFrame) {
    App app;
    Scene scene;
    auto* c = SceneObject::Create("o")->AddComponent<Plain>();
    std::vector<int> order;
    int steps = 0;
    c->StartRoutine([&] {
        order.push_back(1);
        if (++steps == 2)
            c->StartRoutine([&] {
                order.push_back(2);
                return Yield::Next();
            });
        return Yield::Next();
    });
    order.clear();
    app.Frame();  // routine 1 steps and starts routine 2, whose first step runs inline
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    app.Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST(Scene, DestroyingAComponentStopsItsRoutines) {
    App app;
    Scene scene;
    auto* o = SceneObject::Create("o");
    auto* c = o->AddComponent<Plain>();
    int n = 0;
    c->StartRoutine([&] {
        ++n;
        return Yield::Next();
    });
    SceneObject::Destroy(c);
    app.Step(3);
    EXPECT_EQ(n, 2);  // the frame it was destroyed in still ran it
    EXPECT_EQ(o->ComponentCount(), 0);
}

}  // namespace
