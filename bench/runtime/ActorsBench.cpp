// Per-frame CPU of the map actors' steps: 200 actors walking looping routes on a
// 40 x 40 map, drawn from 20 different character sheets, each stepping its route and
// its walking frames once a frame through the scene, with the event manager's
// collision and arrival tests; with bullets > 0, that many bullets of two images fly
// among them too (each fired again where it ends, as a busy fight does). Reports the
// heap allocations of a steady frame and the draw calls of a picture of all of them,
// drawn through the runtime atlas and, for comparison, with every sheet on its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "data/Config.h"

#include "engine/App.h"
#include "engine/Batch.h"
#include "engine/Camera.h"
#include "engine/RenderTarget.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Texture.h"
#include "engine/Window.h"
#include "runtime/actors/CharAnimationController.h"
#include "runtime/actors/EventBaseController.h"
#include "runtime/actors/SceneActorFactory.h"
#include "runtime/effects/BulletPool.h"
#include "runtime/launch/GameLaunch.h"
#include "services/images/GM.h"
#include "support/AllocationCount.h"
#include "support/RuntimeFakes.h"

namespace {

using namespace rt;

constexpr int kActors = 200;
constexpr int kSheets = 20;

// Whoever fires the bullets: a fighter standing off the map.
class Shooter : public FakeActor, public ICombat {
  public:
    ICombat* Combat() override { return this; }
    int Camp() const override { return 0; }
    bool IsDead() const override { return false; }
    std::optional<core::Rect> SpriteBounds() const override {
        return core::Rect{-10.5f, 9.5f, 1, 1};
    }
    void Hurt(ICombat&) override {}
};

MoveModel Square(int side) {
    MoveModel m;
    m.loop = 1;
    m.moveList.clear();
    for (int code : {2, 0, 1, 3})
        for (int i = 0; i < side; ++i)
            m.moveList.push_back(Poly<CommandItemModel>(MoveItemModel(code)));
    m.moveList.push_back(Poly<CommandItemModel>(AddModel()));
    return m;
}

void TwoHundredWalkingActors(benchmark::State& state) {
    engine::WindowOptions o;
    o.width = 72;
    o.height = 128;
    o.hidden = true;
    o.vsync = false;
    auto window = engine::Window::Open(o);
    if (!window) {
        state.SkipWithError("no window (run with SDL_VIDEODRIVER=offscreen)");
        return;
    }
    const int wantedBullets = static_cast<int>(state.range(0));
    const auto folder = std::filesystem::temp_directory_path() / "vellomar-actors-bench";
    {
        engine::App app;
        app.GetClock().SetFixedFrameTime(1.0 / 60);
        engine::Scene scene(&app);
        GameLaunch::Load();  // the run's character material, as a game run has it
        SingleData::Reset();
        SingleData::comeves = std::make_shared<RecordList<CommonEvModel>>();
        SingleData::stuffs = std::make_shared<RecordList<MapElementModel>>();

        FakeHud hud;
        FakeMaps maps;
        FakeCamera camera;
        engine::Random random{5};
        SceneActorFactory factory(&maps);
        engine::SceneObject* heroObject = SceneActorFactory::MakeActorObject("hero");
        auto* hero = heroObject->AddComponent<EventController>();
        std::shared_ptr<MapActor> heroShared = SceneActorFactory::Hold(hero);

        MapInfoModel map(40, 40, 0, 1, "", "");
        for (int i = 0; i < kActors; ++i) {
            EventPageModel page = Page(0, List({}));
            page.MoveType = 3;
            page.MoveSpeed = 3;
            page.idle = 1;
            page.MoveRout = Square(2 + i % 3);
            // Spread over the map, five cells apart in rows of eight.
            map.MapEventList.push_back(Event(i + 1, (i % 8) * 5 + (i / 8) * 40 + 1, {page}));
        }
        RuntimePorts ports;
        ports.hud = &hud;
        ports.actors = &factory;
        ports.camera = &camera;
        ports.maps = &maps;
        ports.random = &random;
        EventManager evm(ports, heroShared);
        factory.SetManager(&evm);
        factory.SetHero(hero);
        auto save = std::make_shared<ArchiveModel>();
        save->variables.assign(100, 0);
        save->switches.assign(100, 0);
        evm.Init();
        evm.LoadScene(std::make_shared<MapInfoModel>(std::move(map)), save);

        std::vector<std::shared_ptr<engine::Texture>> sheets;
        for (int i = 0; i < kSheets; ++i) sheets.push_back(engine::Texture::Create(128, 192));
        for (int i = 0; i < kActors; ++i) {
            auto* actor = dynamic_cast<EventBaseController*>(evm.Actor(i + 1));
            actor->SetCharSprite(engine::Sprite::Of(sheets[static_cast<std::size_t>(i % kSheets)],
                                                    CharAnimationController::kPixelsPerUnit));
        }

        // Bullets of two images, from the project's bullet folder as a game loads them.
        Config::isGame = false;
        Config::ProjectPath = folder.string();
        std::filesystem::create_directories(Config::BulletLibFolder());
        BulletModel shots[2];
        for (int k = 0; k < 2; ++k) {
            const std::string name = "shot" + std::to_string(k) + ".png";
            engine::Image(24, 24, k ? 0xff0000ffu : 0xffff0000u)
                .SavePNG(Config::BulletLibFolder() + name);
            shots[k].id = k + 1;
            shots[k].para = {0, 1, 300, 4, 0, 0, -1, k, -1};
            shots[k].path = name;
        }
        Shooter shooter;
        BulletPool& pool = BulletPool::Inst();
        pool.SetWorld(&evm);
        auto refire = [&] {
            for (int k = 0; k < 2 && wantedBullets > 0; ++k) {
                const auto& list = pool.pool[shots[k].id];
                int live = 0;
                for (std::size_t i = 1; i < list.size(); ++i) live += list[i]->IsReady() ? 1 : 0;
                for (int i = live; i < wantedBullets / 2; ++i)
                    pool.Fire(shots[k], {20, -20, 0}, static_cast<float>(i * 720) / wantedBullets,
                              shooter);
            }
        };
        auto frame = [&] {
            app.Frame();
            refire();
        };

        for (int i = 0; i < 600; ++i) frame();  // every route has looped, the pool is full
        const std::uint64_t before = allocationcount::Count();
        std::int64_t frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        state.counters["allocations_per_frame"] =
            frames ? static_cast<double>(allocationcount::Count() - before) /
                         static_cast<double>(frames)
                   : 0;
        int walking = 0;
        for (int i = 0; i < kActors; ++i)
            walking += evm.Actor(i + 1)->StateName()[0] == 's' ? 1 : 0;
        state.counters["stepping_actors"] = walking;
        state.counters["bullets"] =
            wantedBullets > 0 ? pool.Count(shots[0].id) + pool.Count(shots[1].id) - 2 : 0;

        // The draw calls of one picture of the whole map with its actors (the map's
        // tiles are not part of this scene): the batching of sprites over many sheets.
        auto* camObject = engine::SceneObject::Create("cam");
        camObject->SetPosition({20, -20, -20});
        auto* cam = camObject->AddComponent<engine::Camera>();
        cam->orthographicSize = 21;
        cam->nearClip = 0;
        cam->farClip = 40;
        auto target = engine::RenderTarget::Create(72, 128);
        cam->targetTexture = target;
        engine::SceneRenderer renderer;
        engine::Batch& batch = engine::Batch::Shared();
        batch.ResetStats();
        renderer.Render(*cam);
        state.counters["draw_calls"] = static_cast<double>(batch.DrawCalls());
        batch.SetAtlasEnabled(false);
        batch.ResetStats();
        renderer.Render(*cam);
        state.counters["draw_calls_no_atlas"] = static_cast<double>(batch.DrawCalls());
        batch.SetAtlasEnabled(true);
        cam->targetTexture = nullptr;
        BulletPool::DisposeInst();
        GM::TextureDispose();
        GameLaunch::Unload();
        evm.Dispose();
        heroShared.reset();
        SingleData::Reset();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(TwoHundredWalkingActors)
    ->ArgNames({"bullets"})
    ->Arg(0)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
