// Speed and allocations of the event manager's per-frame step.
#include <benchmark/benchmark.h>

#include "data/CommandParams.h"
#include "engine/Random.h"
#include "support/AllocationCount.h"
#include "support/RuntimeFakes.h"

namespace {

using namespace rt;

struct World {
    FakeHud hud;
    FakeFactory factory;
    FakeCamera camera;
    FakeEffects effects;
    FakeSound sound;
    FakeMaps maps;
    engine::Random random{1};
    std::shared_ptr<FakeActor> hero = std::make_shared<FakeActor>();
    std::shared_ptr<ArchiveModel> save = std::make_shared<ArchiveModel>();
    std::unique_ptr<EventManager> evm;

    explicit World(MapInfoModel map) {
        SingleData::Reset();
        SingleData::comeves = std::make_shared<RecordList<CommonEvModel>>();
        SingleData::stuffs = std::make_shared<RecordList<MapElementModel>>();
        save->variables.assign(100, 0);
        save->switches.assign(100, 0);
        save->mapID = map.MapID;
        RuntimePorts ports;
        ports.hud = &hud;
        ports.actors = &factory;
        ports.camera = &camera;
        ports.effects = &effects;
        ports.sound = &sound;
        ports.maps = &maps;
        ports.random = &random;
        evm = std::make_unique<EventManager>(ports, hero);
        evm->Init();
        evm->LoadScene(std::make_shared<MapInfoModel>(std::move(map)), save);
        evm->LoadSaveSystem();
    }
    ~World() {
        evm.reset();
        SingleData::Reset();
    }
};

void TenThousandVariableSetsInOneStep(benchmark::State& state) {
    MapInfoModel map(8, 8, 0, 1, "", "");
    map.MapEventList = {Event(1, 10, {Page(0, List({}))})};
    World world(std::move(map));
    CommonEvModel common;
    common.id = 1;
    for (int i = 0; i < 10000; ++i)
        common.commandList.insert(common.commandList.begin(), SetVar(i % 50, i));
    SingleData::comeves->push_back(std::move(common));
    for (auto _ : state) {
        world.evm->AddCommomEvent(1);
        world.evm->Update(1.0f / 60);
        benchmark::DoNotOptimize(world.save->variables.data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(TenThousandVariableSetsInOneStep)->Unit(benchmark::kMicrosecond);

// 200 events, 20 of them parallel (a variable change and a one-frame wait), the rest
// waiting for the action key.
void FrameOfABusyMap(benchmark::State& state) {
    MapInfoModel map(20, 20, 0, 1, "", "");
    for (int i = 0; i < 200; ++i) {
        EventPageModel page =
            i < 20 ? Page(4, List({SetVar(i, 1, 1), More(0, 1)})) : Page(0, List({SetVar(99, 1)}));
        page.HeadPath = "e.png";
        map.MapEventList.push_back(Event(i + 1, i + 20, {page}));
    }
    World world(std::move(map));
    for (int i = 0; i < 10; ++i) world.evm->Update(1.0f / 60);  // reach the steady state
    const std::uint64_t before = allocationcount::Count();
    for (auto _ : state) world.evm->Update(1.0f / 60);
    const std::uint64_t after = allocationcount::Count();
    state.counters["allocations_per_frame"] =
        static_cast<double>(after - before) / static_cast<double>(state.iterations());
}
BENCHMARK(FrameOfABusyMap)->Unit(benchmark::kMicrosecond);

// Hostile project data: one frame of a parallel loop whose body is a branch
// without its closing line, ahead of 50,000 more lines. The step budget counts
// lines; each branch head finds its (missing) end without scanning the list.
void LoopOfABranchWithoutItsEnd(benchmark::State& state) {
    MapInfoModel map(8, 8, 0, 1, "", "");
    CommandList lines;
    lines.push_back(LoopLine(0));
    lines.push_back(Branch({DecideParm::Variable, 0, 0, 5, 0, 0}, 1));  // never holds
    for (int i = 0; i < 50000; ++i) lines.push_back(SetVar(1, i, 0, 2));
    lines.push_back(Add(1));
    lines.push_back(End(0));
    map.MapEventList = {Event(1, 10, {Page(4, List(std::move(lines)))})};
    World world(std::move(map));
    for (auto _ : state) world.evm->Update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * EventExecuteUpdate::kStepLineBudget);
}
BENCHMARK(LoopOfABranchWithoutItsEnd)->Unit(benchmark::kMillisecond);

// One frame of a parallel loop adding to a variable (a step's whole line budget)
// on a map of 10,000 idle events whose pages read other variables and switches:
// a change re-checks only the pages that read it.
void VariableLoopAmongTenThousandEvents(benchmark::State& state) {
    MapInfoModel map(100, 100, 0, 1, "", "");
    for (int i = 0; i < 10000; ++i) {
        EventPageModel page = Page(0, List({}));
        page.TriggerVarate = i % 50;
        EventPageModel second = Page(0, List({}));
        second.TriggerSwitch = i % 50;
        map.MapEventList.push_back(Event(i + 1, i, {page, second}));
    }
    map.MapEventList.push_back(
        Event(10001, 0, {Page(4, List({LoopLine(0), SetVar(99, 1, 1, 1), Add(1), End(0)}))}));
    World world(std::move(map));
    for (auto _ : state) world.evm->Update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * EventExecuteUpdate::kStepLineBudget);
}
BENCHMARK(VariableLoopAmongTenThousandEvents)->Unit(benchmark::kMillisecond);

// One frame of a loop showing picture n + 1 (a step's whole line budget): only
// numbers the editor offers make pictures and save records.
void LoopShowingEverNewPictures(benchmark::State& state) {
    MapInfoModel map(8, 8, 0, 1, "", "");
    PhotoModel photo;
    photo.parm = {0, 1, 0, 0, 100, 100, 4, 0, 0, 0, 0, 0, 1};  // number from variable 1
    photo.path = "p.png";
    photo.layer = 1;
    map.MapEventList = {Event(1, 10,
                              {Page(4, List({LoopLine(0), SetVar(1, 1, 1, 1),
                                             Poly<CommandItemModel>(photo), Add(1), End(0)}))})};
    World world(std::move(map));
    for (auto _ : state) {
        world.evm->Update(1.0f / 60);
        world.hud.calls.clear();
    }
    state.counters["pictures_saved"] = static_cast<double>(world.save->imgs.size());
}
BENCHMARK(LoopShowingEverNewPictures)->Unit(benchmark::kMillisecond);

}  // namespace
