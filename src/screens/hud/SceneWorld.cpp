#include "screens/hud/SceneWorld.h"

#include "data/Config.h"
#include "data/SingleData.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "runtime/actors/FighterFactory.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/effects/BulletPool.h"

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
        if (auto* b = behaviour_.Get()) b->SetFollow(nullptr, 0);
    }
    void SetMapSize(int width, int height) override {
        auto* b = behaviour_.Get();
        if (!b) return;
        b->Width = width;
        b->Height = height;
        // The movement rectangle is measured when the zoom is set.
        if (b->m_camera) b->SetZoom(b->m_camera->orthographicSize);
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

  private:
    engine::Ref<CameraBehaviour> behaviour_;
    const MapActor* following_ = nullptr;
};

SceneWorld::SceneWorld() : sound_(std::make_unique<ServiceSound>()) {
    hero_ = FighterFactory::MakeHero(player_);
    camera_ = std::make_unique<Camera>();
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

void SceneWorld::HeroUseGood(const GoodsModel& good) {
    if (player_) player_->UseGood(good);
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
