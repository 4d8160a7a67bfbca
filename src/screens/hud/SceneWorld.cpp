#include "screens/hud/SceneWorld.h"

#include "data/Config.h"
#include "data/SingleData.h"
#include "engine/Camera.h"

namespace {

// An actor that stands where it is put and faces where it is turned.
class PlacedActor : public MapActor {
  public:
    core::Vec3 Position() const override { return pos_; }
    void SetPos(const core::Vec3& world) override { pos_ = world; }
    int Facing() const override { return facing_; }
    int Frame() const override { return 0; }
    void BeFaceTo(int facing) override {
        saved_ = facing_;
        facing_ = facing;
    }
    void RecoveryFace() override {
        if (saved_ >= 0) facing_ = saved_;
        saved_ = -1;
    }
    void ClearMove() override {}
    void SetData(const EventPageModel* page) override {
        if (page) speed_ = static_cast<float>(page->MoveSpeed), frequency_ = page->MoveFrequency;
    }
    void Input(const MoveModel&) override {}
    bool RouteRunning() const override { return false; }
    float MoveSpeed() const override { return speed_; }
    int MoveFrequency() const override { return frequency_; }
    void SetSave(const ArchiveModel::EventModel& saved) override {
        if (saved.pos >= 0 && SingleData::mapdata) pos_ = SingleData::mapdata->GetPos(saved.pos);
        if (saved.dir >= 0) facing_ = saved.dir / 4;
        if (saved.speed >= 0) speed_ = static_cast<float>(saved.speed);
        if (saved.frequ >= 0) frequency_ = saved.frequ;
    }
    const char* StateName() const override { return "placed"; }

  private:
    core::Vec3 pos_{};
    int facing_ = 0, saved_ = -1, frequency_ = 2;
    float speed_ = 3;
};

class PlacedActors : public ActorFactory {
  public:
    std::shared_ptr<MapActor> CreateActor(const MapElementModel&, int, const EnemyModel*) override {
        return std::make_shared<PlacedActor>();
    }
};

}  // namespace

SceneWorld::SceneWorld()
    : maps_(std::make_unique<MapViewSource>(true)),
      sound_(std::make_unique<ServiceSound>()),
      actors_(std::make_unique<PlacedActors>()),
      hero_(std::make_shared<PlacedActor>()) {}

RuntimePorts SceneWorld::Ports() {
    RuntimePorts p;
    p.maps = maps_.get();
    p.sound = sound_.get();
    p.actors = actors_.get();
    return p;
}

void SceneWorld::Look(core::Vec3 world) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const engine::Vec3 at = camera->Object()->Position();
    camera->Object()->SetPosition({world.x, world.y, at.z});
    camera->nearClip = -20;
    camera->farClip = 20;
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
