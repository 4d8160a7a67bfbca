// Map engine speed: loading a full map into chunks, rebuilding after one painted
// cell, and path finding across a maze against a plain textbook A*.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <queue>
#include <random>
#include <vector>

#include <epoxy/gl.h>

#include "engine/Camera.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Texture.h"
#include "engine/Window.h"
#include "mapengine/MapPathFinder.h"
#include "mapengine/Passability.h"
#include "mapengine/TileChunkPool.h"
#include "mapengine/TileGrid.h"

namespace {

// Times the map engine on two generated 96 x 96 maps: a full random map for loading, repainting
// and drawing, and a maze for path finding. BenchGrid holds the cells and tile properties; a chunk
// pool or a path finder reads them through the TileGrid interface. A benchmark that paints writes
// to the layer array directly, so it must then mark the cell and update the chunks for the pool to
// pick up the change. The maze is solved by the engine's finder and by a textbook A* under the
// same passability rules, which makes the two times comparable.
struct BenchGrid : TileGrid {
    int w, h;
    std::vector<std::vector<int>> layers;
    std::vector<int> collider, cengji;
    // The layers are sized from the members w and h, which works because those are declared, and
    // so initialised, before layers. Cells start at -1, the value TileAt also gives outside the
    // grid.
    BenchGrid(int width, int height)
        : w(width), h(height), layers(3, std::vector<int>(static_cast<std::size_t>(w * h), -1)) {}
    int Width() const override { return w; }
    int Height() const override { return h; }
    int LayerCount() const override { return 3; }
    int TileAt(int layer, int cell) const override {
        if (layer < 0 || layer > 2 || cell < 0 || cell >= w * h) return -1;
        return layers[static_cast<std::size_t>(layer)][static_cast<std::size_t>(cell)];
    }
    int ColliderCount() const override { return static_cast<int>(collider.size()); }
    // A tile of -1, an empty cell, falls outside the range and yields -1 instead of indexing the
    // vector.
    int Collider(int t) const override {
        return t >= 0 && t < ColliderCount() ? collider[static_cast<std::size_t>(t)] : -1;
    }
    int LayerClassCount() const override { return static_cast<int>(cengji.size()); }
    int LayerClass(int t) const override {
        return t >= 0 && t < LayerClassCount() ? cengji[static_cast<std::size_t>(t)] : -1;
    }
    int TilesetColumns() const override { return 8; }
    int TilesetRows() const override { return 16; }
};

// 96 x 96, three layers full: ground everywhere, sorted tiles on half the cells of
// layer 1, over-layer tiles on a quarter of layer 2.
BenchGrid FullMap() {
    BenchGrid g(96, 96);
    // The 128 tiles match the 8 x 16 tileset. Their classes split at 64 and 96, and the loop below
    // draws each layer's tiles from the matching range: 0 to 63, 64 to 95 and 96 to 127.
    for (int t = 0; t < 128; ++t) {
        g.collider.push_back(0);
        g.cengji.push_back(t < 64 ? 0 : (t < 96 ? 1 : 2));
    }
    // The fixed seed gives the same map on each call, so timings from separate runs compare.
    std::mt19937 rng(7);
    for (int c = 0; c < 96 * 96; ++c) {
        g.layers[0][static_cast<std::size_t>(c)] = static_cast<int>(rng() % 64);
        g.layers[1][static_cast<std::size_t>(c)] =
            rng() % 2 ? 64 + static_cast<int>(rng() % 32) : -1;
        g.layers[2][static_cast<std::size_t>(c)] =
            rng() % 4 == 0 ? 96 + static_cast<int>(rng() % 32) : -1;
    }
    return g;
}

// A perfect maze on 48 x 48 rooms, drawn into 96 x 96 cells: room cells and carved
// passages open, everything else a wall closed on every side.
BenchGrid Maze() {
    BenchGrid g(96, 96);
    // Tile 0 is open and tile 1 is the wall. Both arrays are indexed by tile number, so they must
    // stay the same length as the tiles in use.
    g.collider = {0, 15};
    g.cengji = {0, 0};
    for (auto& c : g.layers[0]) c = 1;
    const int rooms = 48;
    std::vector<char> seen(rooms * rooms, 0);
    // The maze is carved by a depth-first walk with an explicit stack, which avoids 2304 levels of
    // recursion in the worst case.
    std::vector<int> stack{0};
    seen[0] = 1;
    std::mt19937 rng(11);
    auto open = [&](int x, int y) { g.layers[0][static_cast<std::size_t>(y * 96 + x)] = 0; };
    open(0, 0);
    while (!stack.empty()) {
        const int r = stack.back(), rx = r % rooms, ry = r / rooms;
        int options[4], n = 0;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int i = 0; i < 4; ++i) {
            const int nx = rx + dx[i], ny = ry + dy[i];
            if (nx >= 0 && ny >= 0 && nx < rooms && ny < rooms && !seen[ny * rooms + nx])
                options[n++] = i;
        }
        // A room with no unseen neighbour is a dead end, so the walk steps back to the previous
        // room. The stack runs empty once the whole maze is carved.
        if (!n) {
            stack.pop_back();
            continue;
        }
        const int i = options[rng() % static_cast<unsigned>(n)];
        const int nx = rx + dx[i], ny = ry + dy[i];
        // Room (rx, ry) lies at cell (2rx, 2ry), and the cell between two rooms is the passage.
        // Going right from room (3, 5) opens cell (7, 10) and then room cell (8, 10). The last
        // room, 47, lands on cell 94, so row and column 95 stay wall.
        open(2 * rx + dx[i], 2 * ry + dy[i]);
        open(2 * nx, 2 * ny);
        seen[ny * rooms + nx] = 1;
        stack.push_back(ny * rooms + nx);
    }
    return g;
}

engine::Vec3 Centre(int x, int y) {
    // Rows grow downwards while world y grows upwards, hence the minus: cell (2, 3) has its centre
    // at (2.5, -3.5).
    return {x + 0.5f, -y - 0.5f, 0};
}

void BM_LoadMap96x96x3(benchmark::State& state) {
    BenchGrid g = FullMap();
    engine::Scene scene(nullptr);
    auto* pool = engine::SceneObject::Create("TilemapData")->AddComponent<TileChunkPool>();
    for (auto _ : state) {
        pool->Initialize(g);
        pool->LoadMap();
        benchmark::DoNotOptimize(pool->TileChunkLayers.data());
        // Freeing the old nodes is left out of the time, but it has to happen or they would pile
        // up over the iterations.
        state.PauseTiming();
        scene.EndOfFrame();  // frees the nodes thrown away by the next Initialize
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadMap96x96x3)->Unit(benchmark::kMillisecond);

void BM_PaintOneCellAndRebuild(benchmark::State& state) {
    BenchGrid g = FullMap();
    engine::Scene scene(nullptr);
    auto* pool = engine::SceneObject::Create("TilemapData")->AddComponent<TileChunkPool>();
    pool->Initialize(g);
    pool->LoadMap();
    int i = 0;
    for (auto _ : state) {
        // 37 and 53 share no factor with 96, so the painted cell jumps about the map: (0, 0), (37,
        // 53), (74, 10) and so on. It visits 96 different cells before the sequence repeats.
        const int x = (i * 37) % 96, y = (i * 53) % 96;
        g.layers[1][static_cast<std::size_t>(y * 96 + x)] = 64 + (i % 32);
        pool->MarkUpdatedTile(x, y, 1);
        pool->UpdateChunks();
        ++i;
    }
}
BENCHMARK(BM_PaintOneCellAndRebuild)->Unit(benchmark::kMicrosecond);

void BM_FindPathMaze96(benchmark::State& state) {
    BenchGrid g = Maze();
    MapPathFinder finder(g);
    std::size_t steps = 0;
    for (auto _ : state) {
        // The ends are the first and last rooms, both open, and the same cells the textbook search
        // is given.
        auto codes = finder.FindPath(Centre(0, 0), Centre(94, 94));
        steps = codes.size();
        benchmark::DoNotOptimize(codes.data());
    }
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_FindPathMaze96)->Unit(benchmark::kMicrosecond);

// Drawing the whole 96 x 96 map of three layers each frame through a camera that
// sees all of it, into a 720 x 1280 window on the offscreen driver (llvmpipe).
void BM_DrawFullMap96x96x3(benchmark::State& state) {
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    // The window is declared before the material, scene and renderer, so it is destroyed after
    // them and its GL context outlives what they hold.
    auto window = engine::Window::Open(o, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    BenchGrid g = FullMap();
    engine::Image tiles(256, 512, 0xff808080u);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 256; ++x)
            if ((x / 4 + y / 4) % 2) tiles.SetPixel(x, y, 0xff204060u);
    auto material =
        engine::Material::Create("Unlit/Transparent", engine::Texture::FromImage(std::move(tiles)));
    engine::Scene scene(nullptr);
    auto* pool = engine::SceneObject::Create("TilemapData")->AddComponent<TileChunkPool>();
    pool->Initialize(g, material);
    pool->LoadMap();
    auto* camObject = engine::SceneObject::Create("Main Camera");
    camObject->SetPosition({48, -48, -20});
    auto* cam = camObject->AddComponent<engine::Camera>();
    // This is half the view height, about 85.3 units. At 720 x 1280 the half width is then 48, so
    // the view spans the map's 96 columns around the camera at its centre.
    cam->orthographicSize = 48 * 1280.0f / 720.0f;
    cam->nearClip = 0;
    cam->farClip = 40;
    engine::SceneRenderer renderer;
    const bool paint = state.range(0) != 0;
    int i = 0;
    for (auto _ : state) {
        if (paint) {  // one cell painted each frame, as the editor's brush does
            const int x = (i * 37) % 96, y = (i * 53) % 96;
            g.layers[1][static_cast<std::size_t>(y * 96 + x)] = 64 + (i % 32);
            pool->MarkUpdatedTile(x, y, 1);
            pool->UpdateChunks();
            ++i;
        }
        renderer.Render(*cam);
        // GL may queue its work, so waiting here makes the time include the drawing itself.
        glFinish();
    }
    // The counters describe one extra frame drawn after the timing, so the draw calls are not a
    // sum over the iterations.
    engine::Graphics::ResetDrawCalls();
    renderer.Render(*cam);
    glFinish();
    state.counters["draw_calls"] = static_cast<double>(engine::Graphics::DrawCalls());
    state.counters["items"] = static_cast<double>(renderer.LastItemCount());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawFullMap96x96x3)
    ->ArgName("paint")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The textbook version: cell indexes, g-scores in an array, a binary heap with lazy
// deletion, a closed flag per cell; the same tile rules for the edges.
std::vector<int> TextbookAStar(const TileGrid& g, int sx, int sy, int gx, int gy) {
    const int w = g.Width(), h = g.Height(), n = w * h;
    // Infinity marks a cell not reached yet, so the first route to it counts as an improvement.
    std::vector<float> gs(static_cast<std::size_t>(n), INFINITY);
    std::vector<int> from(static_cast<std::size_t>(n), -1);
    std::vector<char> closed(static_cast<std::size_t>(n), 0);
    using Item = std::pair<float, int>;
    // std::greater turns the queue into a min-heap, with the lowest estimated total on top.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    // The straight-line distance cannot exceed the number of unit steps left, so the path is a
    // shortest one when the goal is popped.
    auto hcost = [&](int c) { return std::hypot(float(c % w - gx), float(c / w - gy)); };
    const int s = sy * w + sx, goal = gy * w + gx;
    gs[static_cast<std::size_t>(s)] = 0;
    open.push({hcost(s), s});
    const int dx[4] = {0, -1, 0, 1}, dy[4] = {-1, 0, 1, 0};
    while (!open.empty()) {
        const int c = open.top().second;
        open.pop();
        // A cell is pushed again when its score improves, and its older entries are dropped here
        // when they surface.
        if (closed[static_cast<std::size_t>(c)]) continue;
        if (c == goal) break;
        closed[static_cast<std::size_t>(c)] = 1;
        const int x = c % w, y = c / w;
        for (int i = 0; i < 4; ++i) {
            const int nx = x + dx[i], ny = y + dy[i];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            // The step's y is negated to match Centre: moving one row down is -1 in world y.
            if (Passability::GetCollisionAt(g, Centre(x, y), {float(dx[i]), float(-dy[i]), 0}))
                continue;
            const int m = ny * w + nx;
            const float ng = gs[static_cast<std::size_t>(c)] + 1;
            if (ng < gs[static_cast<std::size_t>(m)]) {
                gs[static_cast<std::size_t>(m)] = ng;
                from[static_cast<std::size_t>(m)] = c;
                open.push({ng + hcost(m), m});
            }
        }
    }
    std::vector<int> path;
    // Walks back from the goal, so the path runs goal first. An unreached goal has no predecessor
    // and gives an empty path; when start and goal coincide the path is that one cell.
    for (int c = goal; c >= 0 && (c == s || from[static_cast<std::size_t>(c)] >= 0);
         c = from[static_cast<std::size_t>(c)]) {
        path.push_back(c);
        if (c == s) break;
    }
    return path;
}

void BM_TextbookAStarMaze96(benchmark::State& state) {
    BenchGrid g = Maze();
    std::size_t cells = 0;
    for (auto _ : state) {
        auto path = TextbookAStar(g, 0, 0, 94, 94);
        cells = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    // The path includes the start cell, so steps are one fewer. The check for zero keeps the
    // unsigned subtraction from wrapping.
    state.counters["steps"] = static_cast<double>(cells ? cells - 1 : 0);
}
BENCHMARK(BM_TextbookAStarMaze96)->Unit(benchmark::kMicrosecond);

}  // namespace
