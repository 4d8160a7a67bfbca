// Cost of advancing many running tweens in one frame, and of reading one frame
// of input with a few events.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"
#include "engine/Tweens.h"

namespace {

// Measures two per-frame costs: advancing a set of running tweens, and taking one frame of an app
// with four injected input events. The tweens read and write through raw pointers into a vector
// that is sized once before they start, so its storage must not move while they run.
void BM_TweenUpdate(benchmark::State& state) {
    engine::Tweens tweens;
    std::vector<engine::LifeToken> lives(static_cast<std::size_t>(state.range(0)));
    std::vector<float> values(lives.size());
    for (std::size_t i = 0; i < lives.size(); ++i) {
        float* v = &values[i];
        tweens
            .To(
                engine::TweenKind::Move, engine::TweenTarget(v, lives[i]), 3,
                [v] {
                    return engine::TweenValue{{*v, 0, 0}};
                },
                [v](const engine::TweenValue& t) { *v = t[0]; }, engine::TweenValue{{1, 2, 3}}, 1e9)
            .SetEase(engine::Ease::OutBounce);
    }
    for (auto _ : state) {
        // A tween of length 1e9 stepped by 0.016 would need about 6e10 updates to end, so the set
        // keeps its full size while timed.
        tweens.Update(0.016);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdate)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FrameWithInput(benchmark::State& state) {
    engine::App app;
    app.GetClock().SetFixedFrameTime(0.016);
    engine::InputInjector inject(app);
    float p = 0;
    for (auto _ : state) {
        // p climbs by 1 to 501 and then restarts at 0, which keeps the touch moving between
        // frames.
        p = p > 500 ? 0 : p + 1;
        inject.TouchDown(0, p, p);
        inject.TouchMove(0, p + 2, p);
        inject.TouchUp(0, p + 2, p);
        inject.Wheel(0, 1);
        app.Frame();
    }
}
BENCHMARK(BM_FrameWithInput);

}  // namespace
