#include "screens/hud/SceneWorld.h"

#include <algorithm>

#include "data/Config.h"
#include "data/SingleData.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/SceneRenderer.h"
#include "mapengine/RenderScene.h"
#include "runtime/actors/FighterFactory.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/effects/BulletPool.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/views/RunUIViews.h"
#include "ui/Image.h"

// The event commands' camera over the map engine's game camera on the main
// camera's object, which follows the hero from the start.
class SceneWorld::Camera : public GameCamera {
  public:
    Camera() {
        if (engine::Camera* main = engine::Camera::Main()) {
            engine::SceneObject* o = main->Object();
            behaviour_ = engine::Ref<CameraBehaviour>(o->GetComponent<CameraBehaviour>());
            if (!behaviour_)
                behaviour_ = engine::Ref<CameraBehaviour>(o->AddComponent<CameraBehaviour>());
        }
    }
    ~Camera() override {
        // The component goes with the world: left behind, a running shake,
        // smoothed move or zoom would go on moving the view of whatever screen
        // the main camera shows next (the editor's, after a test play).
        if (auto* b = behaviour_.Get()) {
            b->SetFollow(nullptr, 0);
            engine::SceneObject::DestroyImmediate(b);
        }
    }
    void SetMapSize(int width, int height) override {
        auto* b = behaviour_.Get();
        if (!b) return;
        b->Width = width;
        b->Height = height;
        // The movement rectangle is measured when the zoom is set.
        b->SetZoom(b->m_camera->orthographicSize);
    }
    void SetRowsBelowMap(int rows) override {
        auto* b = behaviour_.Get();
        if (!b || b->sceneoffsetH == rows) return;
        b->sceneoffsetH = rows;
        b->SetZoom(b->m_camera->orthographicSize);
    }
    void SetFollow(const MapActor* actor, int smooth) override {
        following_ = actor;
        auto* b = behaviour_.Get();
        if (!b) return;
        const auto* component = dynamic_cast<const engine::Component*>(actor);
        b->SetFollow(component ? component->Object() : nullptr, smooth);
    }
    const MapActor* Following() const override { return following_; }
    void SetScale(float size, int smooth) override {
        if (auto* b = behaviour_.Get()) b->SetScale(size, smooth);
    }
    void SetPos(core::Vec3 world, int smooth) override {
        if (auto* b = behaviour_.Get()) b->SetPos({world.x, world.y, world.z}, smooth);
    }
    void StartShake(core::Vec3 power, float secondsPerCycle, int cycles, int smooth) override {
        if (auto* b = behaviour_.Get())
            b->StartShake({power.x, power.y, power.z}, secondsPerCycle, cycles, smooth);
    }
    bool Zooming() const override { return behaviour_ && behaviour_->Zooming(); }
    bool Moving() const override { return behaviour_ && behaviour_->Moving(); }
    float Size() const override {
        const engine::Camera* main = engine::Camera::Main();
        return main ? main->orthographicSize : 0;
    }
    float Zoom() const override { return Size(); }
    std::optional<core::Vec3> Position() const override {
        const engine::Camera* main = engine::Camera::Main();
        if (!main) return std::nullopt;
        const engine::Vec3 p = main->Object()->Position();
        return core::Vec3{p.x, p.y, p.z};
    }

  private:
    engine::Ref<CameraBehaviour> behaviour_;
    const MapActor* following_ = nullptr;
};

// The screen effect commands over the map engine's tone, flash and weather on
// the main camera. The weather's particles fly on the UI layer, where no scene
// camera looks: a host on the HUD's HP layer draws them over the map, so they
// show and hide with that layer and stay below the text boxes.
class SceneWorld::Effects : public ScreenEffects {
  public:
    // The part of the particle holder's plane the host shows: the systems emit
    // along a 9-unit line at the holder and fall 11 units to the lower left in
    // their lifetime, so a view this tall, a little left of the holder, is full.
    static constexpr float kViewHeight = 11.5f;
    static constexpr float kViewTop = 0.25f;
    static constexpr float kViewCentreX = -2.5f;

    Effects() {
        if (engine::Camera* main = engine::Camera::Main())
            scene_ = engine::Ref<RenderScene>(main->Object()->AddComponent<RenderScene>());
        RunUI::UI_DialogComponent* panel = GameRunUICtrl::hppanel;
        if (!panel || !scene_) return;
        host_ = std::make_shared<ui::Graph>();
        host_->SetTouchable(false);
        host_->SetSize(panel->Width(), panel->Height());
        host_->SetHostedDraw([this](const ui::HostContext& c) { DrawWeather(c); });
        // Drawn from the first weather on: a host splits the HUD's batches.
        host_->SetVisible(false);
        // Below the enemies' bars, which are added later.
        panel->AddChildAt(host_, 0);
    }
    ~Effects() override {
        if (host_) {
            host_->SetHostedDraw(nullptr);
            host_->RemoveFromParent();
        }
        if (RenderScene* scene = scene_.Get()) engine::SceneObject::DestroyImmediate(scene);
    }
    void SetColor(float r, float g, float b, float grey, int frames) override {
        if (RenderScene* scene = scene_.Get()) scene->SetColor(r, g, b, grey, frames);
    }
    void SetFlash(float r, float g, float b, float strength, int frames) override {
        if (RenderScene* scene = scene_.Get()) scene->SetFlash(r, g, b, strength, frames);
    }
    void Weather(int kind, int power, int frames) override {
        if (RenderScene* scene = scene_.Get()) scene->Weather(kind, power, frames);
        if (host_ && kind != 0) host_->SetVisible(true);
    }

  private:
    void DrawWeather(const ui::HostContext& c) {
        RenderScene* scene = scene_.Get();
        engine::SceneObject* holder = scene ? scene->ParticleHolder() : nullptr;
        if (!holder || c.rect.width <= 0 || c.rect.height <= 0) return;
        const float height = kViewHeight;
        const float width = height * c.rect.width / c.rect.height;
        const engine::Vec3 at = RenderScene::kParticlePos;
        const float left = at.x + kViewCentreX - width / 2, top = at.y + kViewTop;
        const engine::Mat4 view =
            engine::Mat4::Ortho(left, left + width, top - height, top, -10, 10);
        const engine::RectInt viewport{
            c.viewportX + static_cast<int>(c.rect.x * c.scale),
            c.viewportY + c.viewportH - static_cast<int>((c.rect.y + c.rect.height) * c.scale),
            static_cast<int>(c.rect.width * c.scale), static_cast<int>(c.rect.height * c.scale)};
        renderer_.RenderSubtree(*holder, nullptr, viewport, view);
    }

    engine::Ref<RenderScene> scene_;
    std::shared_ptr<ui::Graph> host_;
    engine::SceneRenderer renderer_;
};

SceneWorld::SceneWorld() : sound_(std::make_unique<ServiceSound>()) {
    hero_ = FighterFactory::MakeHero(player_);
    camera_ = std::make_unique<Camera>();
    screen_ = std::make_unique<Effects>();
    fight_.bullets = &BulletPool::Inst();
    map_.Actors().SetMaker(FighterFactory::EnemyMaker(&fight_));
}

SceneWorld::~SceneWorld() {
    Detach();
    BulletPool::Inst().Clear();
}

RuntimePorts SceneWorld::Ports() {
    RuntimePorts p;
    p.maps = &map_.Maps();
    p.sound = sound_.get();
    p.actors = &map_.Actors();
    p.animations = &effects_;
    p.camera = camera_.get();
    p.effects = screen_.get();
    p.heroActions = player_;
    return p;
}

void SceneWorld::Attach(EventManager& manager) {
    fight_.events = &manager;
    if (player_) player_->SetWorld(fight_);
    map_.Attach(manager, player_);
    effects_.SetWorld(&manager);
}

void SceneWorld::Detach() {
    effects_.SetWorld(nullptr);
    fight_.events = nullptr;
}

void SceneWorld::SetHeroInput(IDeviceInput* input) {
    if (player_) player_->RegisterInput(input);
}

void SceneWorld::ChangeHeroModel(int role) {
    if (player_ && role >= 0) player_->ChangeModel(role);
}

void SceneWorld::HeroFire() {
    if (player_) player_->Fire();
}

bool SceneWorld::HeroUseGood(const GoodsModel& good) {
    return player_ && player_->UseGood(good);
}

void SceneWorld::SetFighterHud(FighterHud* hud) {
    fight_.hud = hud;
}

void SceneWorld::SetHeroAnimation(bool idle, bool walking) {
    if (!player_) return;
    player_->idleani = idle;
    player_->runani = walking;
}

void SceneWorld::HeroSpeed(float speed) {
    // A save's speed outside the speed table walks at the default level.
    const int cells = static_cast<int>(speed);
    const bool known = std::find(Config::MoveSpeed.begin(), Config::MoveSpeed.end(), cells) !=
                       Config::MoveSpeed.end();
    if (player_) player_->SetMoveSpeed(known ? cells : Config::MoveSpeed[2]);
}

void SceneWorld::PauseBullets(bool paused) {
    if (paused)
        BulletPool::Inst().Pause();
    else
        BulletPool::Inst().Resume();
}

void SceneWorld::StopBullets() {
    BulletPool::Inst().Stop();
}

void SceneWorld::Look(core::Vec3 world) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    if (SingleData::mapdata && camera_)
        camera_->SetMapSize(SingleData::mapdata->Width, SingleData::mapdata->Height);
    const engine::Vec3 at = camera->Object()->Position();
    camera->Object()->SetPosition({world.x, world.y, at.z});
    // Followed from where it stands now, so the view keeps the hero at its centre.
    if (camera_ && hero_) camera_->SetFollow(hero_.get(), 0);
}

std::optional<core::Vec2> SceneWorld::WorldToScreen(core::Vec3 world) const {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return std::nullopt;
    const engine::Vec3 s = camera->WorldToScreenPoint({world.x, world.y, world.z});
    return core::Vec2{s.x, s.y};
}

std::optional<core::Vec3> SceneWorld::ScreenToWorld(core::Vec2 screen) const {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return std::nullopt;
    const engine::Vec3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    return core::Vec3{w.x, w.y, 0};
}
