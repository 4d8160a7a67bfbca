// Per-frame CPU cost of the scene renderer: 10,000 sprites (of 1, 4 or 20 sheets
// interleaved in depth: one draw call samples up to sixteen textures, and the runtime
// atlas puts many sheets in one; atlas 0 draws every sheet from its own texture, for
// comparison), 200 actors of 20 sheets among 300 bullets, and a full 96 x 96 map of
// three tile layers (27,648 quads in 32 x 32 chunks, rows sorted with the actors).
// Each iteration renders every camera and waits for the GPU (llvmpipe headless), on a
// small window so rasterising costs little next to the renderer's own work.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "engine/Batch.h"
#include "engine/Camera.h"
#include "engine/Mesh.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Window.h"
#include "support/AllocationCount.h"

namespace {

using namespace engine;

std::unique_ptr<Window> OpenWindow() {
    WindowOptions o;
    o.width = 72;
    o.height = 128;
    o.hidden = true;
    o.vsync = false;
    return Window::Open(o);
}

Camera* AddCamera(Vec3 at, float size) {
    auto* o = SceneObject::Create("cam");
    o->SetLocalPosition(at);
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = size;
    cam->nearClip = -10;
    cam->farClip = 30;
    return cam;
}

// Only our side of a frame: collect, sort and fill the batch, with no GL call.
void RunCpuOnly(benchmark::State& state, SceneRenderer& renderer, const Camera& camera) {
    Batch& batch = Batch::Shared();
    renderer.Prepare(camera);
    renderer.EmitPrepared(batch);
    batch.Discard();
    std::uint64_t before = allocationcount::Count();
    std::int64_t frames = 0;
    int items = 0;
    for (auto _ : state) {
        items = renderer.Prepare(camera);
        renderer.EmitPrepared(batch);
        batch.Discard();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames
            ? static_cast<double>(allocationcount::Count() - before) / static_cast<double>(frames)
            : 0;
    state.counters["items"] = items;
}

void RunFrames(benchmark::State& state, SceneRenderer& renderer) {
    renderer.RenderAll();  // warm: caches and buffers reach their size
    glFinish();
    std::uint64_t before = allocationcount::Count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        renderer.RenderAll();
        glFinish();
        ++frames;
    }
    // Our own allocations per frame (the GL driver allocates with malloc, not counted).
    state.counters["allocs_per_frame"] =
        frames
            ? static_cast<double>(allocationcount::Count() - before) / static_cast<double>(frames)
            : 0;
    state.counters["draw_calls"] = static_cast<double>(renderer.LastDrawCalls());
    state.counters["items"] = renderer.LastItemCount();
}

void BM_Sprites10000(benchmark::State& state) {
    auto window = OpenWindow();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    Scene scene(nullptr);
    Random rnd(1);
    auto atlas = Texture::FromImage(Image(256, 256, 0xffffffffu));
    const int textures = static_cast<int>(state.range(0));
    std::vector<std::shared_ptr<Texture>> sheets{atlas};
    for (int i = 1; i < textures; ++i)
        sheets.push_back(Texture::FromImage(Image(64, 64, 0xff00ffffu)));
    for (int i = 0; i < 10000; ++i) {
        auto* o = SceneObject::Create("s");
        float y = rnd.Range(-20.0f, 20.0f);
        o->SetLocalPosition({rnd.Range(-11.0f, 11.0f), y, 0.1f * y - 0.9f});
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Of(sheets[i % textures], {0, 0, 32, 32}, {0.5f, 0}, 32);
        sr->sortingOrder = 0;
    }
    Camera* cam = AddCamera({0, 0, -10}, 20);
    SceneRenderer renderer;
    Batch::Shared().SetAtlasEnabled(state.range(2) != 0);
    if (state.range(1))
        RunCpuOnly(state, renderer, *cam);
    else
        RunFrames(state, renderer);
    Batch::Shared().SetAtlasEnabled(true);
}
BENCHMARK(BM_Sprites10000)
    ->ArgNames({"textures", "cpu_only", "atlas"})
    ->Args({1, 0, 1})
    ->Args({4, 0, 1})
    ->Args({20, 0, 1})
    ->Args({4, 0, 0})
    ->Args({20, 0, 0})
    ->Args({1, 1, 1})
    ->Args({4, 1, 1})
    ->Args({20, 1, 1})
    ->Args({20, 1, 0})
    ->Unit(benchmark::kMillisecond);

// A map's screen: 200 walking actors, each of one of 20 character sheets (32 x 48
// cells), and 300 bullets of 2 images, all at actor depths among one another.
void BM_Actors200Bullets300(benchmark::State& state) {
    auto window = OpenWindow();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    Scene scene(nullptr);
    Random rnd(5);
    std::vector<std::shared_ptr<Texture>> sheets, shots;
    for (int i = 0; i < 20; ++i)
        sheets.push_back(
            Texture::FromImage(Image(128, 192, 0xff00ff00u + static_cast<std::uint32_t>(i))));
    for (int i = 0; i < 2; ++i) shots.push_back(Texture::FromImage(Image(32, 32, 0xffff0000u)));
    for (int i = 0; i < 500; ++i) {
        auto* o = SceneObject::Create(i < 200 ? "actor" : "bullet");
        float y = rnd.Range(-16.0f, 16.0f);
        o->SetLocalPosition({rnd.Range(-9.0f, 9.0f), y, i < 200 ? 0.1f * y - 0.9f : -10.0f});
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = i < 200 ? Sprite::Of(sheets[static_cast<std::size_t>(i % 20)],
                                          {0, 144, 32, 48}, {0.5f, 0.2f}, 32)
                             : Sprite::Of(shots[static_cast<std::size_t>(i % 2)], 100);
    }
    AddCamera({0, 0, -10}, 16);
    SceneRenderer renderer;
    Batch::Shared().SetAtlasEnabled(state.range(0) != 0);
    RunFrames(state, renderer);
    Batch::Shared().SetAtlasEnabled(true);
}
BENCHMARK(BM_Actors200Bullets300)
    ->ArgNames({"atlas"})
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void BM_TileMap96x96x3(benchmark::State& state) {
    auto window = OpenWindow();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    Scene scene(nullptr);
    auto material =
        Material::Create("Unlit/Transparent", Texture::FromImage(Image(256, 256, 0xffffffffu)));
    const bool sorted = state.range(0) != 0;
    const bool cpuOnly = state.range(1) != 0;
    int quads = 0;
    for (int layer = 0; layer < 3; ++layer) {
        auto* node = SceneObject::Create(std::to_string(layer));
        node->SetLocalPosition({0, 0, -0.01f * layer});
        for (int cy = 0; cy < 96; cy += 32)
            for (int cx = 0; cx < 96; cx += 32) {
                auto* chunk = SceneObject::Create("TileChunk", node);
                chunk->SetLocalPosition({float(cx), float(-cy), -0.1f * cy});
                std::vector<Vec3> v;
                std::vector<Vec2> uv;
                std::vector<int> t;
                for (int tx = 0; tx < 32; ++tx)
                    for (int ty = 0; ty < 32; ++ty) {
                        // Layer 1 holds row-sorted tiles; the others lie flat.
                        float z = layer == 1 ? -1 - 0.1f * ty : 0;
                        int b = static_cast<int>(v.size());
                        float x = float(tx), y = float(-ty);
                        v.insert(v.end(),
                                 {{x, y, z}, {x, y - 1, z}, {x + 1, y - 1, z}, {x + 1, y, z}});
                        uv.insert(uv.end(), {{0, 1}, {0, 0.875f}, {0.125f, 0.875f}, {0.125f, 1}});
                        t.insert(t.end(), {b + 1, b, b + 3, b + 1, b + 3, b + 2});
                        ++quads;
                    }
                auto mesh = std::make_shared<Mesh>();
                mesh->SetVertices(std::move(v));
                mesh->SetUVs(std::move(uv));
                mesh->SetTriangles(std::move(t));
                chunk->AddComponent<MeshFilter>()->mesh = mesh;
                auto* mr = chunk->AddComponent<MeshRenderer>();
                mr->material = material;
                mr->sortQuadsByZ = sorted;
            }
    }
    Camera* cam = AddCamera({48, -48, -10}, 48);
    SceneRenderer renderer;
    if (cpuOnly)
        RunCpuOnly(state, renderer, *cam);
    else
        RunFrames(state, renderer);
    state.counters["quads"] = quads;
}
BENCHMARK(BM_TileMap96x96x3)
    ->ArgNames({"rowsorted", "cpu_only"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
