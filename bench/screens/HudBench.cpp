// A frame of the HUD without a window: the UI timers (the HUD's per-frame step
// with the event manager, the controller's poll, a typing box) and the tweens
// of 20 pictures moving, with the heap allocations a frame makes.
#include <benchmark/benchmark.h>

#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/input/GameInputUICtrl.h"
#include "screens/views/RunUIBinder.h"
#include "screens/views/RunUIConfig.h"
#include "support/AllocationCount.h"
#include "support/RuntimeFakes.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace {

// Gives the HUD its maps through a borrowed reference, so the FakeMaps object must outlive each
// world built on it. Ports sets just the maps and actors ports and leaves the others at their
// RuntimePorts defaults.
class BenchWorld : public HudWorld {
  public:
    explicit BenchWorld(rt::FakeMaps& maps) : maps_(maps) {}
    RuntimePorts Ports() override {
        RuntimePorts p;
        p.maps = &maps_;
        p.actors = &factory_;
        return p;
    }
    std::shared_ptr<MapActor> Hero() override { return hero_; }

  private:
    rt::FakeMaps& maps_;
    rt::FakeFactory factory_;
    std::shared_ptr<rt::FakeActor> hero_ = std::make_shared<rt::FakeActor>();
};

// Builds the whole HUD, steps it until it has settled, measures single frames and then takes all
// the shared state down again. The flag adds a dialog box on top of the same moving pictures, so
// the two benchmarks differ by that box alone.
void HudFrame(benchmark::State& state, bool typing) {
    engine::App app;
    // A fixed step makes each frame advance game time by 1/60 s however fast the loop really runs.
    app.GetClock().SetFixedFrameTime(1.0 / 60);
    engine::Scene scene;
    ui::Root::Inst().SetScreenSize(720, 1280);
    ui::Root::Inst().Attach(app);
    ui::Package::AddPackage((engine::Resources::Folder() / RunUIConfig::kFolder).string());
    RunUIBinder::BindAll();
    rt::FakeMaps maps;
    MapInfoModel map(20, 20, 0, 1, "", "");
    for (int i = 0; i < 50; ++i)
        map.MapEventList.push_back(rt::Event(i + 1, i * 7, {rt::Page(0, rt::List({}))}));
    // Stored under key 1, the id that StartMapID names below.
    maps.maps[1] = map;
    SingleData::system = std::make_shared<SystemModel>();
    SingleData::system->StartMapID = 1;
    SingleData::comeves = std::make_shared<RecordList<CommonEvModel>>();
    SingleData::stuffs = std::make_shared<RecordList<MapElementModel>>();
    GameRunUICtrl::SetWorldFactory([&maps] { return std::make_unique<BenchWorld>(maps); });
    auto* hud = GameBaseUICtrl::CreateK<GameRunUICtrl>(GameRunUICtrl::Info{});
    StateManager::Instance()->Push(hud);
    app.Step(2);
    auto texture = std::make_shared<ui::Texture>(64, 64);
    for (int i = 0; i < 20; ++i) {
        hud->ShowImage(i, texture, i * 30, i * 50, 100, 100, {0.5f, 0.5f}, 0);
        hud->AniImage(i, 600, 900, 150, 150, 1000.f, {0.5f, 0.5f}, 180);
    }
    if (typing)
        hud->ShowDialog(2, true, std::string(4000, 'a'), 100, std::function<void()>(), true);
    // These frames run before counting starts, so the cost of starting the tweens and the box
    // stays out of the result.
    app.Step(5);
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Read right around the frame, so allocations made elsewhere in the loop are not counted.
        const std::uint64_t before = allocationcount::Count();
        app.Frame();
        allocations += allocationcount::Count() - before;
        ++frames;
    }
    state.counters["allocs/frame"] =
        double(allocations) / double(std::max<std::int64_t>(frames, 1));
    // The benchmark library may call this function several times in one process, and these
    // singletons outlive a call. Each run has to leave them empty for the next one.
    StateManager::DestroyOnQuit();
    GameInputUICtrl::Dispose();
    // The factory holds a reference to the local maps, which would dangle after the return.
    GameRunUICtrl::SetWorldFactory(nullptr);
    PopupManager::Reset();
    UIManager::Reset();
    UIRoot::Reset();
    ui::Root::Reset();
    ui::Timers::Reset();
    ui::Package::RemoveAllPackages();
    ui::Package::ClearPackageItemExtensions();
    SingleData::Reset();
}

void RunningWithTwentyPicturesMoving(benchmark::State& state) {
    HudFrame(state, false);
}
void TypingABoxWithTwentyPicturesMoving(benchmark::State& state) {
    HudFrame(state, true);
}

}  // namespace

BENCHMARK(RunningWithTwentyPicturesMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypingABoxWithTwentyPicturesMoving)->Unit(benchmark::kMicrosecond);
