#pragma once
// The world a HUD plays in the program: the map drawn in the scene by the map
// engine (with its passability), the game's sound channels, and the main
// camera's projection. The actors with their sprites and movement, the game
// camera, screen effects and bullets plug in here as they are built; until
// then the map's events and the hero are placed actors that stand on their
// cells without sprites (so pages, triggers and runs work), and the camera is
// placed on the hero's start cell.
#include <memory>

#include "runtime/world/MapViewSource.h"
#include "runtime/world/ServiceSound.h"
#include "screens/hud/HudWorld.h"

class SceneWorld : public HudWorld {
  public:
    SceneWorld();
    RuntimePorts Ports() override;
    std::shared_ptr<MapActor> Hero() override { return hero_; }
    void Look(core::Vec3 world) override;
    std::optional<core::Vec2> WorldToScreen(core::Vec3 world) const override;
    std::optional<core::Vec3> ScreenToWorld(core::Vec2 screen) const override;

  private:
    std::unique_ptr<MapViewSource> maps_;
    std::unique_ptr<ServiceSound> sound_;
    std::unique_ptr<ActorFactory> actors_;
    std::shared_ptr<MapActor> hero_;
};
