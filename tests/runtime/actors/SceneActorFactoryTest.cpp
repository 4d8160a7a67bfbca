// The template game's maps played in a hidden window with real actors: every event
// gets a scene object that draws its page's sheet or tile, the events whose pages
// move walk over the map's open tiles, and a picture of the town is saved for a
// person to look at.
#include "runtime/actors/SceneActorFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/RenderTarget.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "mapengine/SceneMapDraw.h"
#include "runtime/actors/CharAnimationController.h"
#include "runtime/actors/EventBaseController.h"
#include "runtime/events/EventManager.h"
#include "runtime/launch/GameLaunch.h"
#include "runtime/launch/RunningMap.h"
#include "services/images/GM.h"
#include "support/ExpectedWarnings.h"
#include "support/HiddenWindowTest.h"
#include "support/RuntimeFakes.h"

namespace {

namespace fs = std::filesystem;

// Used for both the hidden window and the picture saved at the end.
constexpr int kW = 360, kH = 640;
const fs::path kTemplate = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject";

// Builds the map run, the hero and the event manager afresh for each test, while the hidden window
// is shared by the suite.
class TemplateActorsTest : public testsupport::HiddenWindowTest<kW, kH> {
  protected:
    static void TearDownTestSuite() {
        // Textures go before the base class ends the suite, so that none is left over after the
        // window's own clean-up.
        GM::TextureDispose();
        HiddenWindowTest::TearDownTestSuite();
    }
    // The order matters: global state is cleared, the project path is set, the database is read
    // through it, and then the app and scene exist before any object is made in them.
    void SetUp() override {
        ASSERT_NE(window_, nullptr);
        // These are process-wide, so whatever an earlier test left in them would otherwise leak
        // into this one.
        Config::Reset();
        DataManager::Reset();
        SingleData::Reset();
        GM::TextureDispose();
        Config::isGame = false;
        // Must be set before the database is loaded and before the hero's sheet is looked up.
        Config::ProjectPath = kTemplate.string();
        SingleData::Load();
        app_ = std::make_unique<engine::App>();
        app_->GetClock().SetFixedFrameTime(1.0 / 60);
        scene_ = std::make_unique<engine::Scene>(app_.get());
        GameLaunch::Load();  // the run's shared character material
        ASSERT_TRUE(GameLaunch::role);
        run_ = std::make_unique<RunningMap>(true);

        engine::SceneObject* heroObject = SceneActorFactory::MakeActorObject("hero");
        hero_ = heroObject->AddComponent<EventController>();
        heroShared_ = SceneActorFactory::Hold(hero_);
        auto sheet = GM::Texture(Config::CharacterLibFolder() + "Hero.png");
        ASSERT_TRUE(sheet);
        hero_->SetCharSprite(engine::Sprite::Of(sheet, CharAnimationController::kPixelsPerUnit));

        RuntimePorts ports;
        ports.hud = &hud_;
        ports.actors = &run_->Actors();
        ports.camera = &camera_;
        ports.maps = &run_->Maps();
        ports.random = &random_;
        // The manager takes its actor factory and map source from the run, so the run is made
        // first, and Attach then hands the finished manager back to it.
        evm_ = std::make_unique<EventManager>(ports, heroShared_);
        run_->Attach(*evm_, hero_);
        // The HUD steps the event manager among the UI timers, before the actors.
        app_->AddHook(engine::Phase::UiTimers, [this] {
            // Set again before each step, so the manager is updated in run state 2 whatever
            // happened to the fake HUD in between. The hook captures the fixture, which outlives
            // the app.
            hud_.runState = 2;
            evm_->Update(static_cast<float>(app_->GetClock().DeltaTime()));
        });
        save_ = std::make_shared<ArchiveModel>();
        save_->variables.assign(100, 0);
        save_->switches.assign(100, 0);
    }
    // Taken down roughly in reverse: the manager goes before the run whose factory and maps it was
    // given, and the scene's contents before the app. Shared material, textures and data are
    // dropped last.
    void TearDown() override {
        evm_.reset();
        heroShared_.reset();
        run_.reset();
        scene_.reset();
        app_.reset();
        GameLaunch::Unload();
        GM::TextureDispose();
        SingleData::Reset();
        DataManager::Reset();
        Config::Reset();
    }
    // Init comes before the scene is loaded, and event 0, the hero, can be placed only once the
    // map is there. The same save is used for each map a test plays, with only its map id changed.
    void Play(int mapId, int heroCell) {
        auto map = run_->Maps().MapById(mapId);
        ASSERT_TRUE(map) << mapId;
        save_->mapID = mapId;
        evm_->Init();
        evm_->LoadScene(map, save_);
        evm_->ChangeEventPos(0, heroCell);
    }
    // Null if the event has no actor or one of another kind, so callers check it first.
    EventBaseController* ActorOf(int eventId) {
        return dynamic_cast<EventBaseController*>(evm_->Actor(eventId));
    }
    // Null when none of the event's pages is active. The lookup goes by the actor's mindex and not
    // by the event's id.
    const EventPageModel* PageOf(const EventBaseController& actor) {
        return evm_->ActivePage(actor.mindex);
    }

    rt::FakeHud hud_;
    rt::FakeCamera camera_;
    engine::Random random_{3};
    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<RunningMap> run_;
    EventController* hero_ = nullptr;
    std::shared_ptr<MapActor> heroShared_;
    std::unique_ptr<EventManager> evm_;
    std::shared_ptr<ArchiveModel> save_;
};

// Goes through three maps and checks every event by the kind of picture its page names: none, a
// tile or a character sheet.
TEST_F(TemplateActorsTest, EveryEventDrawsThePictureOfItsPage) {
    int sheets = 0, tiles = 0;
    for (int mapId : {0, 1, 2}) {
        Play(mapId, 0);
        app_->Step(2);
        for (const MapElementModel& event : evm_->mapdata->MapEventList) {
            EventBaseController* actor = ActorOf(event.Id);
            ASSERT_NE(actor, nullptr) << "map " << mapId << " event " << event.Id;
            const EventPageModel* page = PageOf(*actor);
            // An event without an active page and a page without a path both end up as an empty
            // name, and both must be invisible.
            const std::string head = page ? page->HeadPath.value_or("") : "";
            auto* renderer = actor->Object()->GetComponent<engine::SpriteRenderer>();
            ASSERT_NE(renderer, nullptr);
            if (head.empty()) {
                EXPECT_FALSE(actor->manimCtrl->HasGraphic()) << event.Id;
                EXPECT_FALSE(renderer->engine::Component::Enabled()) << event.Id;
                continue;
            }
            EXPECT_TRUE(renderer->engine::Component::Enabled()) << "map " << mapId << " " << head;
            EXPECT_EQ(renderer->material, GameLaunch::role);
            ASSERT_TRUE(renderer->sprite.texture) << head;
            // A leading bracket marks a tile, drawn as one 32-pixel-wide piece with no walking
            // frames. Anything else is a sheet cut into 16 frames, four across, so four frame
            // widths make up the texture's width.
            if (head[0] == '[') {
                ++tiles;
                EXPECT_TRUE(actor->manimCtrl->GetSpriteFrames().empty());
                EXPECT_EQ(renderer->sprite.rect.width, 32);
            } else {
                ++sheets;
                ASSERT_EQ(actor->manimCtrl->GetSpriteFrames().size(), 16u) << head;
                EXPECT_EQ(renderer->sprite.rect.width * 4,
                          static_cast<float>(renderer->sprite.texture->Width()));
            }
            // Standing on its cell's centre at its row's depth.
            const core::Vec3 p = actor->Position();
            EXPECT_EQ(evm_->mapdata->GetIndex(p), event.Pos);
            // Depth falls with the row: y = -3.5 gives -1.25 and y = -4.5 gives -1.35. A lower row
            // is thus nearer to a camera looking from negative z.
            EXPECT_FLOAT_EQ(p.z, 0.1f * p.y - 0.9f);
        }
    }
    // Guards against the loop passing without having met any pictures.
    EXPECT_GE(sheets, 6);
    EXPECT_GE(tiles, 1);
}

// The random source has a fixed seed, so the walk is the same on each run with the same data.
TEST_F(TemplateActorsTest, RandomWalkersWanderOverOpenTilesAndFixedOnesStand) {
    Play(0, 0);
    EventBaseController* elder = ActorOf(1);
    EventBaseController* girl = ActorOf(2);
    ASSERT_TRUE(elder && girl);
    ASSERT_EQ(girl->MoveType, 1);
    const core::Vec3 elderAt = elder->Position();
    std::set<int> cells;
    // 1800 frames at 60 a second are 30 seconds of play. The girl's position is tested in every
    // frame, so a point in the middle of a step counts too.
    for (int f = 0; f < 60 * 30; ++f) {
        app_->Frame();
        const core::Vec3 p = girl->Position();
        ASSERT_TRUE(evm_->mapdata->IsValidTilePos(p)) << "frame " << f;
        cells.insert(evm_->mapdata->GetIndex(p));
    }
    EXPECT_GE(cells.size(), 3u) << "the girl walks about";
    EXPECT_EQ(elder->Position(), elderAt);
    // Every cell she stood on is one a step may enter from some side.
    for (int cell : cells) {
        const core::Vec3 c = evm_->mapdata->GetPos(cell);
        bool open = false;
        // Tries to enter the cell from each neighbour: c - d is where the step starts and d is the
        // step. With d one to the right, it starts in the cell to the left. One open side is
        // enough.
        for (const core::Vec3& d : EventBaseController::movetemp)
            open = open || !run_->Maps().StepBlocked(c - d, d);
        EXPECT_TRUE(open) << "cell " << cell;
    }
}

TEST_F(TemplateActorsTest, AHeroWalksItsRouteAndTheTownIsDrawnWithItsPeople) {
    // A cell number is the column plus the row times the width, so on a map 20 cells wide this is
    // column 5, row 10.
    Play(0, 5 + 10 * 20);
    const core::Vec3 start = hero_->Position();
    hero_->Input([] {
        MoveModel m;
        // Emptied first so that the route holds just the three moves added below.
        m.moveList.clear();
        for (int c : {3, 3, 2}) m.moveList.push_back(Poly<CommandItemModel>(MoveItemModel(c)));
        return m;
    }());
    // Stops as soon as the route is done. The limit of 240 frames, four seconds, keeps a stuck
    // route from hanging the test and lets the next check fail instead.
    for (int f = 0; f < 240 && hero_->RouteRunning(); ++f) app_->Frame();
    EXPECT_FALSE(hero_->RouteRunning());
    EXPECT_NE(hero_->Position(), start) << "the hero took at least one step";
    EXPECT_EQ(hero_->Facing(), eDir::RIGHT);

    // Made after the walk, so the picture is framed on where the hero ended up.
    auto* o = engine::SceneObject::Create("Main Camera");
    // Framing the hero, the elder and the girl together.
    core::Vec3 mid{};
    for (const MapActor* a :
         std::initializer_list<const MapActor*>{hero_, evm_->Actor(1), evm_->Actor(2)})
        mid = mid + a->Position() * (1.0f / 3);
    // The average of the three positions. From z = -20 with clip planes 0 and 40, depths from -20
    // to 20 are in view, which covers the small depths of the map's rows.
    o->SetPosition({mid.x, mid.y, -20});
    auto* cam = o->AddComponent<engine::Camera>();
    cam->isMain = true;
    cam->orthographicSize = 6;
    cam->nearClip = 0;
    cam->farClip = 40;
    auto target = engine::RenderTarget::Create(kW, kH);
    ASSERT_NE(target, nullptr);
    cam->targetTexture = target;
    engine::SceneRenderer renderer;
    renderer.Render(*cam);
    // The camera lets go of the target once the picture is drawn; the local pointer keeps it alive
    // for saving.
    cam->targetTexture = nullptr;
    const fs::path dir = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "actors";
    fs::create_directories(dir);
    // Checks that the file was written, not what it shows.
    EXPECT_TRUE(target->SavePNG((dir / "template-town.png").string()));
}

}  // namespace
