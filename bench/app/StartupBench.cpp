// From the start of the program to the first editor frame drawn, headless: the
// services wired, the run configuration read, the editor package added and
// bound, the permission answer, the first screen pushed, entered and drawn.
// The window is made once (the GL context's creation is the driver's cost).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Program.h"
#include "engine/Window.h"

namespace {

engine::Window* SharedWindow() {
    static std::unique_ptr<engine::Window> window = [] {
        engine::WindowOptions o;
        o.width = 720;
        o.height = 1280;
        o.hidden = true;
        o.vsync = false;
        return engine::Window::Open(o);
    }();
    return window.get();
}

void BM_StartToFirstEditorFrame(benchmark::State& state) {
    engine::Window* window = SharedWindow();
    if (!window) {
        state.SkipWithError("no GL window");
        return;
    }
    ProgramOptions options;
    options.fixedDt = 1.0 / 60;
    long long frames = 0;
    for (auto _ : state) {
        Program program(options, *window);
        int n = 0;
        for (; n < 60 && !program.EditorScreenRunning(); ++n) program.App().Frame();
        program.App().Frame();  // the first frame that draws the screen
        frames += n + 1;
        if (!program.EditorScreenRunning()) state.SkipWithError("the editor screen never opened");
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToFirstEditorFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
