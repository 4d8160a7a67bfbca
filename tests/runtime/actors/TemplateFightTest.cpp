// The hero of the template game, played headless on its field map: the stick
// walks it to a slime, the attack button strikes until the slime falls, and
// the reward raises the hero's level. The map, the sheets and the fighters are
// the real ones; the HUD is a recording stand-in. A picture of the field after
// the fight is left in the test output for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/RenderTarget.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "runtime/actors/EnemyController.h"
#include "runtime/actors/FighterFactory.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/events/EventManager.h"
#include "runtime/world/MapViewSource.h"
#include "services/images/GM.h"
#include "support/FighterFakes.h"
#include "support/HiddenWindowTest.h"
#include "support/RuntimeFakes.h"

namespace fighters {
namespace {

namespace fs = std::filesystem;

const fs::path kTemplate = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject";
constexpr int kField = 1;

// The test steers by writing the inherited dir; Start registers this object with the hero as its
// input.
class Stick : public IDeviceInput {};

class TemplateFightTest : public testsupport::HiddenWindowTest<64, 64> {
  protected:
    // GM's textures are disposed here first, so the base class's suite teardown comes last.
    static void TearDownTestSuite() {
        GM::TextureDispose();
        HiddenWindowTest::TearDownTestSuite();
    }
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with an evm and heroHold that were never filled.
        ASSERT_NE(window_, nullptr);
        SingleData::Reset();
        DataManager::Reset();
        Config::isGame = false;
        // Load takes no path, so Config has to name the template project before it is called.
        Config::ProjectPath = kTemplate.string();
        SingleData::Load();
        save = std::make_shared<ArchiveModel>();
        save->variables.assign(100, 0);
        save->switches.assign(100, 0);
        save->mapID = kField;
        // The fixture and SingleData share one save object, which is why the test can read the
        // fight's gold straight from save.
        SingleData::archve = save;
        // With a fixed step, game time depends on the number of frames and not on the machine's
        // speed: 60 frames are one second.
        app.GetClock().SetFixedFrameTime(1.0 / 60);
    }
    void TearDown() override {
        // The manager was built on the hero, so it goes first and the fixture's hold on the hero
        // second. The raw hero pointer must not be used after this.
        evm.reset();
        heroHold.reset();
        app.Frame();  // destroyed actors go at the end of a frame
        GM::TextureDispose();
        SingleData::Reset();
        DataManager::Reset();
        Config::ProjectPath.clear();
        Config::isGame = true;
    }
    void Start(int heroCell) {
        // MakeHero returns the owning pointer and fills the raw hero through its argument.
        heroHold = FighterFactory::MakeHero(hero);
        ASSERT_TRUE(hero);
        RuntimePorts ports;
        ports.hud = &hud;
        ports.actors = &factory;
        ports.sound = &sound;
        ports.animations = &animations;
        ports.maps = &maps;
        ports.heroActions = hero;
        ports.random = &random;
        evm = std::make_unique<EventManager>(ports, heroHold);
        // The manager, the factory and the fighters refer to one another, so they are joined in
        // steps: the manager is built from the ports, then world is filled with it, then the
        // factory and the hero receive both. EnemyMaker gets the address of the fixture's world,
        // which therefore has to outlive the enemies.
        world = {evm.get(), &fighterHud, &bullets};
        factory.SetManager(evm.get());
        factory.SetHero(hero);
        factory.SetMaker(FighterFactory::EnemyMaker(&world));
        hero->SetWorld(world);
        SceneActorFactory::Connect(*hero, evm.get(), &maps, hero);
        evm->Init();
        auto field = maps.MapById(kField);
        ASSERT_TRUE(field);
        evm->LoadScene(field, save);
        evm->ChangeEventPos(0, heroCell);
        evm->LoadSaveSystem();
        hero->ChangeModel(SingleData::system->role[0]);
        hero->RegisterInput(&stick);
    }
    void Frame() {
        // The run state is set before the manager's update, and the app's frame comes first so
        // that DeltaTime belongs to the frame being played.
        hud.runState = 2;
        app.Frame();
        evm->Update(static_cast<float>(app.GetClock().DeltaTime()));
    }
    EnemyController* FirstSlime() {
        // The cast passes over listed actors that are not enemies, and an enemy without a record
        // is skipped too. The result is null when no slime is listed, and the caller does not own
        // it.
        for (MapActor* a : evm->enemylist) {
            auto* e = dynamic_cast<EnemyController*>(a);
            if (e && e->enemy() && e->enemy()->name == "Slime") return e;
        }
        return nullptr;
    }
    // The stick direction from the hero toward a point, along the longer axis.
    static InputType Toward(core::Vec3 from, core::Vec3 to) {
        // World y grows upward, so a positive dy means UP. A tie goes to the vertical axis: dx 2
        // with dy -2 gives DOWN, and so do two equal points.
        const float dx = to.x - from.x, dy = to.y - from.y;
        if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? InputType::RIGHT : InputType::LEFT;
        return dy > 0 ? InputType::UP : InputType::DOWN;
    }
    static int FacingOf(InputType input) {
        switch (input) {
            case InputType::UP:
                return eDir::UP;
            case InputType::LEFT:
                return eDir::LEFT;
            case InputType::RIGHT:
                return eDir::RIGHT;
            default:
                return eDir::DOWN;
        }
    }
    void Shoot(const std::string& name) {
        auto target = engine::RenderTarget::Create(384, 384);
        ASSERT_NE(target, nullptr);
        auto* camObject = engine::SceneObject::Create("Main Camera");
        const core::Vec3 at = hero->Position();
        // From z -20 the clip range 0 to 40 reaches z 20, so the field's plane lies in the middle
        // of it. Size 6 shows twelve units from bottom to top, which makes 32 pixels a unit on the
        // 384-pixel target.
        camObject->SetPosition({at.x, at.y, -20});
        auto* cam = camObject->AddComponent<engine::Camera>();
        cam->orthographicSize = 6;
        cam->nearClip = 0;
        cam->farClip = 40;
        cam->targetTexture = target;
        engine::SceneRenderer renderer;
        renderer.Render(*cam);
        const fs::path dir = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "fighters";
        fs::create_directories(dir);
        EXPECT_TRUE(target->SavePNG((dir / name).string()));
        engine::SceneObject::Destroy(camObject);
    }

    // Declaration order matters: scene takes the address of app, and factory that of maps, so both
    // targets come earlier and are destroyed later.
    engine::App app;
    engine::Scene scene{&app};
    rt::FakeHud hud;
    rt::FakeSound sound;
    rt::FakeFighterHud fighterHud;
    rt::FakeBullets bullets;
    rt::FakeAnimations animations;
    // A fixed seed keeps the fight's random rolls the same from run to run.
    engine::Random random{3};
    MapViewSource maps{true};
    SceneActorFactory factory{&maps};
    FightWorld world;
    Stick stick;
    PlayerController* hero = nullptr;
    std::shared_ptr<MapActor> heroHold;
    std::unique_ptr<EventManager> evm;
    std::shared_ptr<ArchiveModel> save;
};

TEST_F(TemplateFightTest, TheHeroWalksToASlimeStrikesItDownAndLevelsUp) {
    Start(0);
    EnemyController* slime = FirstSlime();
    ASSERT_NE(slime, nullptr);
    ASSERT_TRUE(slime->Active()) << "the slime shows its sheet";
    ASSERT_TRUE(hero->Active()) << "the hero shows its sheet";
    // Start three cells below the slime, on the field's open ground.
    const int column = static_cast<int>(slime->Position().x);
    // Rows count downward while y grows upward, hence the minus sign. A slime at (7.5, -4.5) is in
    // column 7, row 4, so the hero goes to cell 7 + 7 * Width.
    const int row = static_cast<int>(-slime->Position().y);
    evm->ChangeEventPos(0, column + (row + 3) * evm->mapdata->Width);
    const int levelBefore = SingleData::actor->level;
    const int goldBefore = save->gold;
    // Taken after the hero has been moved below the slime, so the later comparison measures
    // walking and not the placement.
    const core::Vec3 start = hero->Position();
    int frame = 0, strikes = 0;
    // The limit of 3000 frames is 50 seconds of game time; a fight that never ends fails the
    // assertion after the loop instead of hanging.
    for (; frame < 3000 && !slime->IsDead(); ++frame) {
        const core::Vec3 me = hero->Position(), it = slime->Position();
        const float dx = it.x - me.x, dy = it.y - me.y;
        const InputType way = Toward(me, it);
        // The two distances are added, so a slime one cell away straight ahead (1.0) is in reach
        // with 0.2 to spare, while one on the diagonal (2.0) is not.
        const bool next = std::fabs(dx) + std::fabs(dy) < 1.2f;
        if (next && hero->Facing() == FacingOf(way) && hero->state == EventBaseController::kIdle) {
            stick.dir = InputType::NONE;
            const std::size_t before = animations.played.size();
            hero->Fire();  // the attack button
            // A press counts as a strike when it started an animation, so presses that have no
            // effect are left out of the count.
            strikes += animations.played.size() > before ? 1 : 0;
        } else if (next) {
            stick.dir = InputType::NONE;
            // Reached when the hero faces another way, and also while it faces the slime but is
            // not idle yet; the stick stays released in both cases.
            hero->BeFaceTo(FacingOf(way));
        } else {
            stick.dir = way;
        }
        Frame();
    }
    stick.dir = InputType::NONE;
    ASSERT_TRUE(slime->IsDead()) << "after " << frame << " frames and " << strikes << " strikes";
    EXPECT_NE(hero->Position(), start) << "the hero walked";
    EXPECT_GE(strikes, 1);
    EXPECT_GT(save->gold, goldBefore) << "the slime's gold";
    EXPECT_GT(SingleData::actor->level, levelBefore) << "its experience raised a level";
    EXPECT_EQ(fighterHud.level, SingleData::actor->level);
    EXPECT_FALSE(fighterHud.toasts.empty());
    // The defeat is looked up by the id of the slime's map event, with 0 for a slime that has no
    // event index. The result is a bit mask in which D is bit 3, value 8. This is the last use of
    // the slime, ahead of the further frames.
    const int d = evm->SelfSwitches(
        slime->mindex >= 0 ? evm->mapdata->MapEventList[static_cast<std::size_t>(slime->mindex)].Id
                           : 0);
    EXPECT_EQ(d & (1 << 3), 1 << 3) << "self switch D marks the defeat";
    // Half a second more is played before the picture is taken.
    for (int f = 0; f < 30; ++f) Frame();
    Shoot("template-fight.png");
}

}  // namespace
}  // namespace fighters
