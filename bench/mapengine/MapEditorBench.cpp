// Editor painting and screen effects: a pen stroke and a whole-map rectangle on the
// largest map with their chunk rebuilds, the undo of that rectangle, and a frame of
// the running game's screen-effect pass with 100 weather particles on llvmpipe.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Texture.h"
#include "engine/Window.h"
#include "mapengine/RenderScene.h"
#include "mapengine/TileBrush.h"
#include "mapengine/TileChunkPool.h"
#include "mapengine/TileGrid.h"

namespace {

constexpr int kSide = 96;

// A writable 96 x 96 map of three layers that a brush paints and a pool draws, the
// way the editor's map view joins the two.
class PaintedMap : public TileGrid, public TilePaintTarget {
  public:
    PaintedMap() : layers_(3, std::vector<int>(kSide * kSide, -1)) {
        for (int c = 0; c < kSide * kSide; ++c) layers_[0][static_cast<std::size_t>(c)] = c % 32;
        pool_ = engine::SceneObject::Create("TilemapData")->AddComponent<TileChunkPool>();
        pool_->Initialize(*this);
        pool_->LoadMap();
    }
    int Width() const override { return kSide; }
    int Height() const override { return kSide; }
    int LayerCount() const override { return 3; }
    int TileAt(int layer, int cell) const override {
        if (layer < 0 || layer > 2 || cell < 0 || cell >= kSide * kSide) return -1;
        return layers_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(cell)];
    }
    int ColliderCount() const override { return 64; }
    int Collider(int t) const override { return t >= 0 && t < 64 ? 0 : -1; }
    int LayerClassCount() const override { return 64; }
    int LayerClass(int t) const override { return t >= 0 && t < 64 ? (t < 32 ? 0 : 1) : -1; }
    int TilesetColumns() const override { return 8; }
    int TilesetRows() const override { return 8; }

    int MapTilesWidth() const override { return kSide; }
    int MapTilesHeight() const override { return kSide; }
    int CurrentLayer() const override { return layer; }
    int GetTile(int x, int y, int l) const override {
        return x < 0 || y < 0 || x >= kSide || y >= kSide ? -1 : TileAt(l, x + y * kSide);
    }
    void SetTile(int x, int y, int l, int tile) override {
        if (x < 0 || y < 0 || x >= kSide || y >= kSide || l < 0 || l > 2) return;
        layers_[static_cast<std::size_t>(l)][static_cast<std::size_t>(x + y * kSide)] = tile;
    }
    void RefreshTile(int sx, int sy, int ex, int ey, int l) override {
        pool_->MarkUpdateTile(sx, sy, ex, ey, l);
    }
    void UpdateChunks() override { pool_->UpdateChunks(); }
    std::shared_ptr<engine::Texture> TilesetTexture() const override { return nullptr; }

    int layer = 1;

  private:
    std::vector<std::vector<int>> layers_;
    TileChunkPool* pool_ = nullptr;
};

struct PaintBench {
    engine::Scene scene{nullptr};
    PaintedMap map;
    TileBrush* brush = engine::SceneObject::Create("Brush")->AddComponent<TileBrush>();
    PaintBench() {
        brush->MyAutoTileMap = &map;
        brush->RefreshBrushGizmoFromTileset(0, 4, 0, 4);  // one sorted tile
    }
    // The whole map as the rectangle tool draws it on each move: the rectangle so far
    // undone, the new one performed, its chunks rebuilt.
    void Fill(TileBrush::ActionPtr& action, bool replace) {
        if (replace) brush->UndoAction(false);
        action = std::make_shared<TileBrush::TileAction>();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) action->CopyRelative(*brush, 0, 0, x, y);
        brush->PerformAction(action);
        map.RefreshTile(0, 0, kSide - 1, kSide - 1, map.layer);
        map.UpdateChunks();
    }
};

// One iteration is one segment of a pen stroke: the stroke's action grows by a cell,
// is applied again and the chunk under the new cell is rebuilt. Strokes are 100 cells.
void BM_PenStrokeSegment(benchmark::State& state) {
    PaintBench b;
    TileBrush::ActionPtr stroke;
    int cell = 0;
    for (auto _ : state) {
        if (cell % 100 == 0) stroke = std::make_shared<TileBrush::TileAction>();
        const int x = (cell % 100) * 37 % kSide, y = (cell / 100 * 7 + cell % 100 / 3) % kSide;
        stroke->CopyRelative(*b.brush->BrushAction, x, y);
        b.brush->PerformAction(stroke);
        b.brush->BrushAction->RefreshTile(b.map, x, y);
        b.map.UpdateChunks();
        ++cell;
    }
    state.counters["history"] = static_cast<double>(b.brush->History().size());
}
BENCHMARK(BM_PenStrokeSegment)->Unit(benchmark::kMicrosecond);

void BM_RectangleFill96(benchmark::State& state) {
    PaintBench b;
    TileBrush::ActionPtr action;
    b.Fill(action, false);
    for (auto _ : state) b.Fill(action, true);
    state.counters["cells"] = static_cast<double>(action->aTileData.size());
}
BENCHMARK(BM_RectangleFill96)->Unit(benchmark::kMillisecond);

void BM_UndoRectangleFill96(benchmark::State& state) {
    PaintBench b;
    TileBrush::ActionPtr action;
    for (auto _ : state) {
        state.PauseTiming();
        b.Fill(action, false);
        state.ResumeTiming();
        b.brush->UndoAction(true);
    }
}
BENCHMARK(BM_UndoRectangleFill96)->Unit(benchmark::kMillisecond);

// A frame of the running game: a full map drawn through a camera, with (arg 1) the
// screen effect at a tone and a flash and 100 rain drops drawn over it, or (arg 0)
// the same map alone, into a 720 x 1280 window on the offscreen driver.
void BM_ScreenEffectAndRainFrame(benchmark::State& state) {
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto window = engine::Window::Open(o, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        engine::Scene scene(nullptr);
        PaintedMap map;
        engine::Image tiles(256, 256, 0xff808080u);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if ((x / 4 + y / 4) % 2) tiles.SetPixel(x, y, 0xff204060u);
        auto material = engine::Material::Create("Unlit/Transparent",
                                                 engine::Texture::FromImage(std::move(tiles)));
        auto* pool = engine::SceneObject::Create("TilemapData")->AddComponent<TileChunkPool>();
        pool->Initialize(map, material);
        pool->LoadMap();
        auto* camObject = engine::SceneObject::Create("Main Camera");
        camObject->SetPosition({48, -48, -20});
        auto* cam = camObject->AddComponent<engine::Camera>();
        cam->orthographicSize = 16;
        cam->nearClip = 0;
        cam->farClip = 40;
        const bool effect = state.range(0) != 0;
        RenderScene* screen = nullptr;
        engine::ParticleSystem* rain = nullptr;
        if (effect) {
            screen = camObject->AddComponent<RenderScene>();
            screen->SetColor(0.2f, 0, -0.1f, 0.3f);
            screen->SetFlash(1, 1, 1, 0.2f);
            screen->Weather(1, 10, 0);
            rain = screen->particle[1].Get();
            for (int i = 0; i < 120; ++i) rain->Simulate(1.0f / 60);
        }
        const engine::Vec3 at = RenderScene::kParticlePos;
        const engine::Mat4 holderView =
            engine::Mat4::Ortho(at.x - 6, at.x + 6, at.y - 20, at.y + 1.5f, -10, 10);
        engine::SceneRenderer renderer;
        auto frame = [&] {
            renderer.Render(*cam);
            if (rain) {
                rain->Simulate(1.0f / 60);
                renderer.RenderSubtree(*screen->ParticleHolder(), nullptr, {0, 0, 720, 1280},
                                       holderView);
            }
            glFinish();
        };
        for (auto _ : state) frame();
        engine::Graphics::ResetDrawCalls();
        frame();
        state.counters["draw_calls"] = static_cast<double>(engine::Graphics::DrawCalls());
        state.counters["particles"] = rain ? rain->ParticleCount() : 0;
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    }
}
BENCHMARK(BM_ScreenEffectAndRainFrame)
    ->ArgName("effect")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
