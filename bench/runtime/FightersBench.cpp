// Per-frame CPU of a fighting map: the hero and 100 enemies on a 40 x 40 map, each
// enemy choosing among grouped behaviours under HP, range and switch conditions,
// closing in on the hero, turning to it and striking with a melee weapon, through
// the scene's per-frame steps and the event manager's tests. Reports the heap
// allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/App.h"
#include "engine/Scene.h"
#include "runtime/actors/CharAnimationController.h"
#include "runtime/actors/EnemyController.h"
#include "runtime/actors/FighterFactory.h"
#include "runtime/actors/PlayerController.h"
#include "support/AllocationCount.h"
#include "support/RuntimeFakes.h"

namespace {

using namespace rt;

constexpr int kEnemies = 100;

engine::Sprite Sheet() {
    engine::Sprite s;
    s.rect = {0, 0, 128, 192};
    s.pixelsPerUnit = CharAnimationController::kPixelsPerUnit;
    return s;
}

void HundredFightingEnemies(benchmark::State& state) {
    engine::App app;
    app.GetClock().SetFixedFrameTime(1.0 / 60);
    engine::Scene scene(&app);
    SingleData::Reset();
    SingleData::comeves = std::make_shared<RecordList<CommonEvModel>>();
    SingleData::stuffs = std::make_shared<RecordList<MapElementModel>>();
    SingleData::system = std::make_shared<SystemModel>();
    SingleData::system->CheckData();
    SingleData::system->menuSwitch.assign(7, true);  // the hero cannot die
    CareerModel career;
    career.id = 0;
    SingleData::careers = std::make_shared<RecordList<CareerModel>>(1, career);
    RoleModel role;
    role.id = 0;
    role.careerid = 0;
    role.elevel = 10;
    role.CheckData();
    SingleData::roles = std::make_shared<RecordList<RoleModel>>(1, role);
    WeaponModel claws;
    claws.id = 0;
    claws.parm = {0, 1, 0, 0, 0, 0, -1, -1, -1, 1, 10, 20, 1};
    SingleData::weapons = std::make_shared<RecordList<WeaponModel>>(1, claws);
    EnemyModel enemy;
    enemy.id = 0;
    enemy.weaponid = 0;
    enemy.parm = {50, 3, 1, 1, 1};
    enemy.behave = {{5, 2, 30, 20, 0, 0, 12, 6},  // close in when the hero is in sight
                    {6, 2, 30, 20, 0, 0, 2, 1},   // face him when near
                    {2, 2, 60, 10, 1, 0, 1, 1},   // strike him on the next cell
                    {4, 1, 10, 30, 90, 1},        // wander while unhurt
                    {0, 3, 10, 30, 2}};           // the page's movement while switch 2 is on
    SingleData::enemys = std::make_shared<RecordList<EnemyModel>>(1, enemy);

    FakeHud hud;
    FakeMaps maps;
    engine::Random random{5};
    SceneActorFactory factory(&maps);
    PlayerController* hero = nullptr;
    std::shared_ptr<MapActor> heroShared = FighterFactory::MakeHero(hero);
    MapInfoModel map(40, 40, 0, 1, "", "");
    for (int i = 0; i < kEnemies; ++i) {
        MapElementModel e;
        e.Id = i + 1;
        e.Pos = (i % 10) * 4 + (i / 10) * 4 * 40 + 1;
        e.tag = 0;
        e.PageList = RecordList<EventPageModel>(1);
        map.MapEventList.push_back(std::move(e));
    }
    RuntimePorts ports;
    ports.hud = &hud;
    ports.actors = &factory;
    ports.maps = &maps;
    ports.random = &random;
    ports.heroActions = hero;
    EventManager evm(ports, heroShared);
    FightWorld world{&evm, nullptr, nullptr};
    factory.SetManager(&evm);
    factory.SetHero(hero);
    factory.SetMaker(FighterFactory::EnemyMaker(&world));
    hero->SetWorld(world);
    SceneActorFactory::Connect(*hero, &evm, &maps, hero);
    auto save = std::make_shared<ArchiveModel>();
    save->variables.assign(100, 0);
    save->switches.assign(100, 0);
    evm.Init();
    evm.LoadScene(std::make_shared<MapInfoModel>(std::move(map)), save);
    evm.ChangeEventPos(0, 20 * 40 + 20);
    hero->SetCharSprite(Sheet());
    hero->ChangeModel(0);
    SingleData::actor->plus = {999999, 0, 0, 0, 0};
    hero->FullHp();
    for (MapActor* a : evm.enemylist)
        if (auto* e = dynamic_cast<EnemyController*>(a)) e->SetCharSprite(Sheet());

    for (int i = 0; i < 600; ++i) {
        app.Frame();
        evm.Update(1.0f / 60);
    }
    const std::uint64_t before = allocationcount::Count();
    const int hpBefore = hero->Hp();
    std::int64_t frames = 0;
    for (auto _ : state) {
        app.Frame();
        evm.Update(1.0f / 60);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        frames
            ? static_cast<double>(allocationcount::Count() - before) / static_cast<double>(frames)
            : 0;
    state.counters["hero_hp_lost"] = hpBefore - hero->Hp();
    evm.Dispose();
    heroShared.reset();
    SingleData::Reset();
}
BENCHMARK(HundredFightingEnemies)->Unit(benchmark::kMicrosecond);

}  // namespace
