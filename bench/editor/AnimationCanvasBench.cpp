// The animation canvas as the frame editor shows it: a frame of 16 cells, the
// ghost of the frame before (16 cells), the target figure and the outline of
// every cell, drawn by the mini camera into the canvas's 720 x 750 texture.
// One benchmark renders the whole frame and waits for the GPU (llvmpipe
// headless); the other runs only our CPU side (collect, sort, fill the batch,
// no GL call). Both report draw calls or items and our allocations a frame,
// which should be none once the buffers have grown.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "data/Config.h"
#include "editor/database/EffectManager.h"
#include "engine/Batch.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Window.h"
#include "mapengine/Cameras.h"
#include "services/images/GM.h"
#include "support/AllocationCount.h"

namespace {

constexpr int kCells = 16;

struct Canvas {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<EffectManager> canvas;
};

// The canvas on a scratch project with a 5 x 4 sheet and a character sheet,
// showing frame 1 (16 cells over the whole canvas) with frame 0 as its ghost.
std::optional<Canvas> MakeCanvas() {
    Canvas c;
    engine::WindowOptions o;
    o.width = 72;
    o.height = 128;
    o.hidden = true;
    o.vsync = false;
    c.window = engine::Window::Open(o);
    if (!c.window) return std::nullopt;
    c.scene = std::make_unique<engine::Scene>(nullptr);
    const auto root = std::filesystem::temp_directory_path() / "vellomar-animation-canvas-bench";
    Config::isGame = false;
    Config::ProjectPath = root.string();
    std::filesystem::create_directories(Config::AnimationLibFolder());
    std::filesystem::create_directories(Config::CharacterLibFolder());
    engine::Image(960, 768, 0xff3080ffu).SavePNG(Config::AnimationLibFolder() + "bench.png");
    engine::Image(128, 192, 0xff00ff00u).SavePNG(Config::CharacterLibFolder() + "hero.png");
    auto* eye = engine::SceneObject::Create("Main Camera");
    eye->AddComponent<engine::Camera>()->isMain = true;

    AnimationModel record;
    record.image = "bench.png";
    record.frames.resize(2);
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < kCells; ++i)
            record.frames[static_cast<std::size_t>(f)].push_back(
                {i, -240 + 160 * (i % 4) + 10 * f, -240 + 160 * (i / 4), 80 + 5 * i, 100, 15 * i});
    c.canvas = std::make_unique<EffectManager>();
    c.canvas->SetDate(record);
    c.canvas->SetTarget("hero.png", 0);
    c.canvas->frameindex = 1;
    c.canvas->StartPreview();
    c.canvas->ShowOutline(true);
    c.canvas->ShowDummy(true);
    c.canvas->SetSelectIndex(5);
    return c;
}

void BM_AnimationCanvasFrame(benchmark::State& state) {
    auto c = MakeCanvas();
    if (!c) {
        state.SkipWithError("no GL window");
        return;
    }
    engine::Camera* mini = Cameras::mini();
    engine::SceneRenderer renderer;
    renderer.Render(*mini);  // warm: caches and buffers reach their size
    glFinish();
    engine::Batch& batch = engine::Batch::Shared();
    batch.ResetStats();
    const std::uint64_t before = allocationcount::Count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        renderer.Render(*mini);
        glFinish();
        ++frames;
    }
    if (frames > 0) {
        state.counters["draw_calls"] =
            static_cast<double>(batch.DrawCalls()) / static_cast<double>(frames);
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocationcount::Count() - before) / static_cast<double>(frames);
    }
    c->canvas.reset();
    GM::TextureDispose();
}
BENCHMARK(BM_AnimationCanvasFrame)->Unit(benchmark::kMicrosecond);

void BM_AnimationCanvasFrameCpu(benchmark::State& state) {
    auto c = MakeCanvas();
    if (!c) {
        state.SkipWithError("no GL window");
        return;
    }
    engine::Camera* mini = Cameras::mini();
    engine::SceneRenderer renderer;
    engine::Batch& batch = engine::Batch::Shared();
    renderer.Prepare(*mini);
    renderer.EmitPrepared(batch);
    batch.Discard();
    const std::uint64_t before = allocationcount::Count();
    std::int64_t frames = 0;
    int items = 0;
    for (auto _ : state) {
        items = renderer.Prepare(*mini);
        renderer.EmitPrepared(batch);
        batch.Discard();
        ++frames;
    }
    state.counters["items"] = items;
    if (frames > 0)
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocationcount::Count() - before) / static_cast<double>(frames);
    c->canvas.reset();
    GM::TextureDispose();
}
BENCHMARK(BM_AnimationCanvasFrameCpu)->Unit(benchmark::kMicrosecond);

}  // namespace
