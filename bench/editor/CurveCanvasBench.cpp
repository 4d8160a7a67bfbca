// The stat-curve canvas under a drag: each step sets a column (and fills the
// columns it skipped) and redraws the whole chart, one clear and 99 quads into
// its render texture, then waits for the GPU (llvmpipe headless). Reports the
// draw calls and the allocations of a redraw, which should be none once the
// batch's buffers have grown.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "editor/database/DrawData.h"
#include "engine/Batch.h"
#include "engine/Window.h"
#include "support/AllocationCount.h"

namespace {

void BM_CurveCanvasDragStep(benchmark::State& state) {
    engine::WindowOptions o;
    o.width = 72;
    o.height = 128;
    o.hidden = true;
    o.vsync = false;
    auto window = engine::Window::Open(o);
    if (!window) {
        state.SkipWithError("no GL window");
        return;
    }
    std::vector<int> curve(99, 1);
    DrawData canvas(672, 480);
    canvas.Init(99, 9999, &curve, engine::Color{1, 0, 0, 1});
    engine::Batch& batch = engine::Batch::Shared();
    // Warm the batch's buffers before counting.
    canvas.OnMouseDown({0.1f, 0.2f});
    canvas.OnMouseMove({0.9f, 0.8f});
    glFinish();
    const std::uint64_t allocsBefore = allocationcount::Count();
    batch.ResetStats();
    std::int64_t steps = 0;
    for (auto _ : state) {
        // Back and forth across a quarter of the chart, a new value each time.
        const float x = 0.25f + 0.25f * static_cast<float>(steps % 2);
        const float y = 0.1f + 0.8f * static_cast<float>((steps * 37) % 100) / 100.0f;
        canvas.OnMouseMove({x, y});
        glFinish();
        ++steps;
    }
    if (steps > 0) {
        state.counters["draw_calls_per_redraw"] =
            static_cast<double>(batch.DrawCalls()) / static_cast<double>(steps);
        state.counters["allocs_per_redraw"] =
            static_cast<double>(allocationcount::Count() - allocsBefore) /
            static_cast<double>(steps);
    }
}
BENCHMARK(BM_CurveCanvasDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
