#pragma once
// The world a HUD plays in the program: the map drawn in the scene by the map
// engine (with its passability and paths), the map's events as walking scene
// actors (fighting ones for events that name an enemy), the hero as a fighting
// actor steered by the game's input, bullets and frame animations from their
// pools, the game's sound channels, the main camera following the hero, and
// the screen's tone, flash and weather on that camera.
#include <memory>

#include "mapengine/CameraBehaviour.h"
#include "runtime/actors/RoleController.h"
#include "runtime/effects/PooledEffects.h"
#include "runtime/launch/RunningMap.h"
#include "runtime/world/ServiceSound.h"
#include "screens/hud/HudWorld.h"

class PlayerController;

class SceneWorld : public HudWorld {
  public:
    SceneWorld();
    ~SceneWorld() override;
    RuntimePorts Ports() override;
    std::shared_ptr<MapActor> Hero() override { return hero_; }
    PlayerController* HeroController() override { return player_; }
    void Attach(EventManager& manager) override;
    void Detach() override;
    void SetHeroInput(IDeviceInput* input) override;
    void ChangeHeroModel(int role) override;
    void HeroFire() override;
    bool HeroUseGood(const GoodsModel& good) override;
    void SetFighterHud(FighterHud* hud) override;
    void SetHeroAnimation(bool idle, bool walking) override;
    void HeroSpeed(float speed) override;
    void Look(core::Vec3 world) override;
    void PauseBullets(bool paused) override;
    void StopBullets() override;
    std::optional<core::Vec2> WorldToScreen(core::Vec3 world) const override;
    std::optional<core::Vec3> ScreenToWorld(core::Vec2 screen) const override;

  private:
    class Camera;
    class Effects;
    RunningMap map_{true};
    std::unique_ptr<ServiceSound> sound_;
    PooledEffects effects_;
    FightWorld fight_;
    PlayerController* player_ = nullptr;
    std::shared_ptr<MapActor> hero_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<Effects> screen_;
};
