// Per-frame CPU and allocations of bullets and frame animations: 300 bullets in flight
// among 20 fighters (each refired where it ends, as a busy fight does), and 50 frame
// animations of 4 cells a frame playing at once (each started again when it ends).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/Config.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Window.h"
#include "runtime/effects/AnimationPool.h"
#include "runtime/effects/BulletPool.h"
#include "services/images/GM.h"
#include "support/AllocationCount.h"
#include "support/RuntimeFakes.h"

namespace {

using namespace rt;

// A fighter standing in a one-cell box.
class StandingFighter : public FakeActor, public ICombat {
  public:
    StandingFighter(int camp, core::Vec3 at) : camp_(camp), at_(at) {}
    ICombat* Combat() override { return this; }
    int Camp() const override { return camp_; }
    bool IsDead() const override { return false; }
    std::optional<core::Rect> SpriteBounds() const override {
        // Centred on the position: a fighter at (8, -8) answers a box from (7.5, -8.5), one unit
        // on each side.
        return core::Rect{at_.x - 0.5f, at_.y - 0.5f, 1, 1};
    }
    // A hit only raises the count and IsDead stays false, so the targets never drop out and the
    // load does not thin as the run goes on.
    void Hurt(ICombat&) override { ++hurts; }
    int hurts = 0;

  private:
    int camp_;
    core::Vec3 at_;
};

// The bullets reach the fighters through the event manager: the pool is given it as its world, and
// the targets sit in its enemylist.
void BM_Bullets300(benchmark::State& state) {
    SingleData::Reset();
    engine::Scene scene(nullptr);
    FakeHud hud;
    FakeMaps maps;
    RuntimePorts ports;
    ports.hud = &hud;
    ports.maps = &maps;
    MapInfoModel map(64, 64, 0, 1, "", "");
    maps.shown = std::make_shared<MapInfoModel>(map);
    auto hero = std::make_shared<FakeActor>();
    EventManager evm(ports, hero);
    BulletPool& pool = BulletPool::Inst();
    pool.SetWorld(&evm);
    engine::Random random(3);
    std::vector<std::unique_ptr<StandingFighter>> fighters;
    for (int i = 0; i < 20; ++i) {
        // Rows run downwards, so y is negated: x falls in 8 to 56 and y in -56 to -8, inside the
        // 64 x 64 map. The fixed seed keeps the layout the same from run to run.
        fighters.push_back(std::make_unique<StandingFighter>(
            1, core::Vec3{random.Range(8.0f, 56.0f), -random.Range(8.0f, 56.0f), 0}));
        // The list takes a bare pointer while the vector keeps ownership; a growing vector moves
        // only the unique_ptr, so the fighter's address holds.
        evm.enemylist.push_back(fighters.back().get());
    }
    // Camp 0 against the targets' camp 1, standing outside the map.
    StandingFighter shooter(0, {-10, 10, 0});
    BulletModel plain, piercing;
    plain.id = 1;
    plain.para = {0, 1, 300, 4, 0, 0, -1, 0, -1};
    piercing.id = 2;
    piercing.para = {0, 1, 300, 4, 0, 0, -1, 1, -1};
    // 200 plain and 100 piercing bullets, each kind kept at its number.
    const int wanted[2] = {200, 100};
    auto fire = [&](int kind, int i) {
        // The cast comes before the division, so steps of 1.2 survive: index 1 gives 1.2 and index
        // 199 gives 238.8.
        pool.Fire(kind ? piercing : plain, {32, -32, 0}, static_cast<float>(i * 360) / 300,
                  shooter);
    };
    for (int kind = 0; kind < 2; ++kind)
        for (int i = 0; i < wanted[kind]; ++i) fire(kind, i);
    auto step = [&] {
        scene.Update();
        // Every bullet that ended is fired again from the middle.
        for (int kind = 0; kind < 2; ++kind) {
            const auto& list = pool.pool[kind ? piercing.id : plain.id];
            int live = 0;
            // Slot 0 is left out of the count. With 197 of 200 plain bullets live, the loop below
            // fires indices 197, 198 and 199.
            for (std::size_t i = 1; i < list.size(); ++i) live += list[i]->IsReady() ? 1 : 0;
            for (int i = live; i < wanted[kind]; ++i) fire(kind, i);
        }
    };
    for (int i = 0; i < 120; ++i) step();  // the pool reaches its size
    // Read after the warm-up, so the pool's growth stays out of the per-frame figure; the refiring
    // inside each step is counted.
    const std::uint64_t before = allocationcount::Count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocationcount::Count() - before) / frames : 0;
    // Takes off one per kind, in line with the live count that skips slot 0.
    state.counters["bullets"] = pool.Count(1) + pool.Count(2) - 2;
    // The pool is a singleton holding the address of the local event manager, so it is disposed
    // while that still exists.
    BulletPool::DisposeInst();
    SingleData::Reset();
}
BENCHMARK(BM_Bullets300)->Unit(benchmark::kMicrosecond);

void BM_Animations50(benchmark::State& state) {
    engine::WindowOptions o;
    o.width = 72;
    o.height = 128;
    o.hidden = true;
    o.vsync = false;
    auto window = engine::Window::Open(o);
    // Returns before the folder is made, so nothing is left to remove.
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / "vellomar-anim-bench";
    Config::isGame = false;
    Config::ProjectPath = folder.string();
    std::filesystem::create_directories(Config::AnimationLibFolder());
    engine::Image(960, 384, 0xff00ffffu).SavePNG(Config::AnimationLibFolder() + "sheet.png");
    AnimationModel record;
    record.id = 1;
    record.image = "sheet.png";
    // The first number of each cell wraps within 0 to 9: frame 9 uses 9, 0, 1 and 2.
    for (int f = 0; f < 10; ++f)
        record.frames.push_back({{f % 10, 0, 0, 100, 100, 0},
                                 {(f + 1) % 10, 50, 0, 100, 100, 45},
                                 {(f + 2) % 10, -50, 20, 80, 80, 0},
                                 {(f + 3) % 10, 0, -40, 120, 60, 90}});
    double now = 100;
    engine::Scene scene(nullptr);
    scene.SetManualTime(now);
    AnimationPool* pool = AnimationPool::Inst();
    // Ten to a row: player 23 stands at (3, -2). The last argument alternates between -1 and 1.
    for (int i = 0; i < 50; ++i)
        pool->PlayAnimation(&record, {static_cast<float>(i % 10), -static_cast<float>(i / 10), 0},
                            i % 2 ? 1 : -1);
    auto step = [&] {
        // Time moves by hand, a sixtieth of a second a step, so playback does not depend on how
        // fast the machine runs the loop.
        now += 1.0 / 60;
        scene.SetManualTime(now);
        scene.Update();
        for (AnimationCtrl* player : pool->anipool)
            if (!player->Enabled()) player->Play();
    };
    // One second of scene time passes before counting starts.
    for (int i = 0; i < 60; ++i) step();
    const std::uint64_t before = allocationcount::Count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocationcount::Count() - before) / frames : 0;
    state.counters["players"] = static_cast<double>(pool->anipool.size());
    // Textures go while the window is still open. The error code keeps a failed removal of the
    // folder from throwing.
    GM::TextureDispose();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_Animations50)->Unit(benchmark::kMicrosecond);

}  // namespace
