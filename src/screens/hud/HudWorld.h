#pragma once
// What the HUD is given of the world it plays: the map's ports (actors, camera,
// screen effects, sound, animations and bullets, the map files), the hero and
// the main camera's projection. The game run installs a factory for it; tests
// give recording fakes. The HUD owns the world from its initialisation to its
// disposal.
#include <memory>
#include <optional>

#include "core/Geometry.h"
#include "data/DatabaseModels.h"
#include "runtime/events/EventManager.h"
#include "runtime/ports/DeviceInput.h"
#include "runtime/ports/FighterHud.h"

class EventManager;
class PlayerController;

class HudWorld {
  public:
    virtual ~HudWorld() = default;
    // The ports of the event manager; the HUD fills in itself as `hud`.
    virtual RuntimePorts Ports() = 0;
    // The hero's actor (null: a world without one).
    virtual std::shared_ptr<MapActor> Hero() = 0;
    // What steers that actor, for the game's session; null when nothing does.
    virtual PlayerController* HeroController() { return nullptr; }
    // The event manager made over Ports() (before its first step) and its end
    // (before it goes): a world wires its actors, fighters and bullets to it.
    virtual void Attach(EventManager& manager) { (void)manager; }
    virtual void Detach() {}
    // The hero's input source; null takes it away.
    virtual void SetHeroInput(IDeviceInput* input) { (void)input; }
    virtual void ChangeHeroModel(int role) { (void)role; }
    virtual void HeroFire() {}
    // The hero uses goods (their effects, sound and common event); false when a
    // consumable is no longer carried.
    virtual bool HeroUseGood(const GoodsModel& good) {
        (void)good;
        return false;
    }
    // Where the fighters show their numbers, toasts and bars; set before Attach.
    virtual void SetFighterHud(FighterHud* hud) { (void)hud; }
    // The hero stands still and walks animated (the HUD's entry asks for it).
    virtual void SetHeroAnimation(bool idle, bool walking) { (void)idle, (void)walking; }
    virtual void HeroSpeed(float speed) { (void)speed; }
    // Where the view should look once a scene is loaded (the hero's cell),
    // for a world without a game camera following the hero.
    virtual void Look(core::Vec3 world) { (void)world; }
    // Bullets: resumed while the HUD is entered, paused while a screen covers it,
    // stopped when it goes.
    virtual void PauseBullets(bool paused) { (void)paused; }
    virtual void StopBullets() {}
    virtual void StopAllSound() {}
    // A world point as the main camera shows it: window pixels, y growing
    // upward from the bottom edge; none without a camera.
    virtual std::optional<core::Vec2> WorldToScreen(core::Vec3 world) const {
        (void)world;
        return std::nullopt;
    }
    // A screen point (window pixels, y up) as a world point; none without a camera.
    virtual std::optional<core::Vec3> ScreenToWorld(core::Vec2 screen) const {
        (void)screen;
        return std::nullopt;
    }
};
