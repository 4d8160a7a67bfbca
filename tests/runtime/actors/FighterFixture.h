#pragma once
// A small fighting map without a window: an App at a fixed frame time, a scene,
// the event manager with recording ports, the real hero and enemies made by the
// scene factory, and a database built in code (one hero record with a career
// whose stats grow by level, weapons, goods and enemy records).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "runtime/actors/CharAnimationController.h"
#include "runtime/actors/EnemyController.h"
#include "runtime/actors/FighterFactory.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/events/EventManager.h"
#include "support/FighterFakes.h"
#include "support/RuntimeFakes.h"

namespace fighters {

inline engine::Sprite Sheet() {
    engine::Sprite s;
    s.rect = {0, 0, 128, 192};
    s.pixelsPerUnit = CharAnimationController::kPixelsPerUnit;
    s.pivot = {0.5f, 0.2f};
    return s;
}

// A list of the database made in code.
template <class T>
std::shared_ptr<RecordList<T>> ListOf(RecordList<T> records) {
    return std::make_shared<RecordList<T>>(std::move(records));
}

class FighterTest : public ::testing::Test {
  protected:
    static constexpr int kHeroRole = 1, kCareer = 1;
    static constexpr int kSword = 1, kBow = 2, kArrowGoods = 7, kArrow = 3, kPotion = 5;

    void SetUp() override {
        SingleData::Reset();
        SingleData::system = std::make_shared<SystemModel>();
        SingleData::system->CheckData();
        SingleData::system->role = {kHeroRole, 11, 12, 13, 14};
        SingleData::comeves = ListOf<CommonEvModel>({});
        SingleData::stuffs = ListOf<MapElementModel>({});

        CareerModel career;
        career.id = kCareer;
        // Stat i at level l: (i + 1) x 10 + l, so each level adds one to every stat.
        career.param.assign(5, std::vector<int>(CareerModel::kLevelCount, 0));
        for (int i = 0; i < 5; ++i)
            for (int l = 0; l < CareerModel::kLevelCount; ++l)
                career.param[static_cast<std::size_t>(i)][static_cast<std::size_t>(l)] =
                    (i + 1) * 10 + l;
        SingleData::careers = ListOf<CareerModel>({career});

        RoleModel role;
        role.id = kHeroRole;
        role.name = "Ada";
        role.careerid = kCareer;
        role.slevel = 0;
        role.elevel = 5;
        role.CheckData();
        SingleData::roles = ListOf<RoleModel>({role});

        WeaponModel sword;
        sword.id = kSword;
        sword.parm = {0,
                      5,
                      0,
                      0,
                      0,
                      /*melee*/ 0,
                      21,
                      22,
                      23,
                      /*reach*/ 1,
                      /*variance*/ 0,
                      /*cool-down*/ 30,
                      /*breadth*/ 1};
        WeaponModel bow;
        bow.id = kBow;
        bow.parm = {0, 0, 0, 0, 0, /*ranged*/ 1, kArrow, /*aim*/ 0, 0, 0, 0, 10, 0};
        bow.fa = "twang";
        bow.ea = "click";
        SingleData::weapons = ListOf<WeaponModel>({sword, bow});
        SingleData::armors = ListOf<ArmorModel>({});

        BulletModel arrow;
        arrow.id = kArrow;
        arrow.path = "arrow";
        arrow.para[1] = 1;
        arrow.para[8] = kArrowGoods;
        SingleData::bullets = ListOf<BulletModel>({arrow});

        GoodsModel potion;
        potion.id = kPotion;
        potion.name = "Potion";
        potion.hpper = 50;
        potion.hpcount = 10;
        GoodsModel arrows;
        arrows.id = kArrowGoods;
        arrows.name = "Arrows";
        SingleData::items = ListOf<GoodsModel>({potion, arrows});
        SingleData::enemys = ListOf<EnemyModel>({});
        SingleData::animations = ListOf<AnimationModel>({});

        save = std::make_shared<ArchiveModel>();
        save->variables.assign(20, 0);
        save->switches.assign(20, 0);
        save->mapID = 1;
        SingleData::archve = save;

        app = std::make_unique<engine::App>();
        UseFrameRate(60);
        scene = std::make_unique<engine::Scene>(app.get());
    }
    void TearDown() override {
        evm.reset();
        heroHold.reset();
        scene.reset();
        app.reset();
        SingleData::Reset();
    }
    void UseFrameRate(int fps) { app->GetClock().SetFixedFrameTime(1.0 / fps); }

    EnemyModel& AddEnemy(int id, std::vector<int> parm, int camp = 1) {
        EnemyModel e;
        e.id = id;
        e.name = "Enemy" + std::to_string(id);
        e.parm = std::move(parm);
        e.camp = camp;
        e.weaponid = -1;
        SingleData::enemys->push_back(e);
        return SingleData::enemys->back();
    }
    // An event fighting as enemy record `enemyId` at a cell.
    void AddEnemyEvent(int eventId, int cell, int enemyId) {
        MapElementModel e;
        e.Id = eventId;
        e.Pos = cell;
        e.tag = enemyId;
        e.PageList = RecordList<EventPageModel>(1);
        map.MapEventList.push_back(std::move(e));
    }

    // The hero, the manager and the map's actors, as the HUD sets them up; the
    // hero is hero record kHeroRole with the sword, on `heroCell`.
    void Start(int heroCell = 0) {
        heroHold = FighterFactory::MakeHero(hero);
        ASSERT_TRUE(hero);
        RuntimePorts ports;
        ports.hud = &hud;
        ports.actors = &factory;
        ports.camera = &camera;
        ports.effects = &effects;
        ports.sound = &sound;
        ports.animations = &animations;
        ports.maps = &maps;
        ports.heroActions = hero;
        ports.random = &random;
        evm = std::make_unique<EventManager>(ports, heroHold);
        world.events = evm.get();
        world.hud = &fighterHud;
        world.bullets = &bullets;
        factory.SetManager(evm.get());
        factory.SetHero(hero);
        factory.SetMaker(FighterFactory::EnemyMaker(&world));
        hero->SetWorld(world);
        SceneActorFactory::Connect(*hero, evm.get(), &maps, hero);
        hero->SetCharSprite(Sheet());
        evm->Init();
        maps.maps[map.MapID] = map;
        evm->LoadScene(std::make_shared<MapInfoModel>(map), save);
        evm->ChangeEventPos(0, heroCell);
        evm->LoadSaveSystem();
        hero->ChangeModel(kHeroRole);
        // Pages without a graphic leave the enemies invisible: give each a sheet.
        for (EnemyController* e : Enemies()) e->SetCharSprite(Sheet());
        Equip(0, kSword);
    }
    void Equip(int slot, int id) {
        ASSERT_TRUE(SingleData::actor);
        if (SingleData::actor->equis.size() < 5) SingleData::actor->equis.resize(5, -1);
        SingleData::actor->equis[static_cast<std::size_t>(slot)] = id;
        hero->RefreshData();
    }
    std::vector<EnemyController*> Enemies() const {
        std::vector<EnemyController*> list;
        for (MapActor* a : evm->enemylist)
            if (auto* e = dynamic_cast<EnemyController*>(a)) list.push_back(e);
        return list;
    }
    EnemyController& Enemy(int k = 0) { return *Enemies().at(static_cast<std::size_t>(k)); }
    int SelfSwitches(int eventId) { return evm->SelfSwitches(eventId); }

    // One frame as the HUD runs it: the world at run state 2, the scene's
    // components (the actors), then the event manager's step.
    void Frame() {
        hud.runState = 2;
        app->Frame();
        evm->Update(static_cast<float>(app->GetClock().DeltaTime()));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    int Goods(int id) {
        const GoodsSaveInfo* entry = save->GetSave(0, id);
        return entry ? entry->count : 0;
    }

    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::Scene> scene;
    rt::FakeHud hud;
    rt::FakeCamera camera;
    rt::FakeEffects effects;
    rt::FakeSound sound;
    rt::FakeMaps maps;
    rt::FakeFighterHud fighterHud;
    rt::FakeBullets bullets;
    rt::FakeAnimations animations;
    engine::Random random{7};
    SceneActorFactory factory{&maps};
    FightWorld world;
    PlayerController* hero = nullptr;
    std::shared_ptr<MapActor> heroHold;
    std::unique_ptr<EventManager> evm;
    std::shared_ptr<ArchiveModel> save;
    MapInfoModel map{12, 10, 0, 1, "", ""};
};

}  // namespace fighters
