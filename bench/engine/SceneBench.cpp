// Per-frame cost of the scene's own steps: 10,000 components stepping, 1,000 routines
// (half waiting a frame, half on delays) and end-of-frame bookkeeping, through the App.
#include <benchmark/benchmark.h>

#include "engine/App.h"
#include "engine/Scene.h"
#include "support/AllocationCount.h"

namespace {

using namespace engine;

struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += 1;
        // The step after 360 gives 361 and wraps to 0, so the rotation changes on every update.
        if (angle > 360) angle = 0;
        Object()->SetLocalRotation(angle);
    }
};

void BM_SceneFrame(benchmark::State& state) {
    App app;
    // Delays run on this fixed step rather than real time, so a 0.05 s wait lasts about three
    // frames however fast the loop runs.
    app.GetClock().SetFixedFrameTime(1.0 / 60);
    Scene scene;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 10000; ++i) {
        auto* o = SceneObject::Create("o");
        spinners.push_back(o->AddComponent<Spinner>());
    }
    int steps = 0;
    for (int i = 0; i < 1000; ++i)
        spinners[i]->StartRoutine([&steps, i]() {
            ++steps;
            // Odd routines ask for the next frame and even ones for a delay; none ever finishes,
            // so the load stays constant.
            return i % 2 ? Yield::Next() : Yield::After(0.05);
        });
    app.Step(10);  // warm
    std::uint64_t before = allocationcount::Count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        app.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames
            ? static_cast<double>(allocationcount::Count() - before) / static_cast<double>(frames)
            : 0;
    // Includes the steps of the ten warm-up frames, since the count is not reset before the loop.
    state.counters["routine_steps"] = steps;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
