#pragma once
// A map actor that fights: HP, a weapon fired with a cool-down counted in
// frames, a melee strike over a rectangle in front of it and a launcher of
// bullets. The hero and the enemies derive from it; the interpreter and damage
// see it as FighterValues, bullets as ICombat. Every target search looks only
// at the event manager's fighter list.
#include <array>
#include <span>
#include <vector>

#include "runtime/actors/EventBaseController.h"
#include "runtime/ports/BulletSpawner.h"
#include "runtime/ports/FighterHud.h"
#include "runtime/ports/ICombat.h"
#include "runtime/ports/MapActor.h"

class EventManager;
namespace engine {
class Random;
}  // namespace engine

// What fighters reach beyond themselves, one set per game run.
struct FightWorld {
    // The fighter list, self switches, pages, common events and the run's ports.
    EventManager* events = nullptr;
    FighterHud* hud = nullptr;
    BulletSpawner* bullets = nullptr;
};

class RoleController : public EventController, public FighterValues, public ICombat {
  public:
    // A shot never has more bullets than this, whatever its record says.
    static constexpr int kMaxBulletsPerShot = 64;

    RoleController();

    void SetWorld(const FightWorld& world) { world_ = world; }
    const FightWorld& World() const { return world_; }

    // Clock time before which the weapon cannot fire again; the cool-down
    // counts frames at the frame rate of the frame that fires.
    float CD = 0;

    // FighterValues: the stats of the base class are all 0 and it has no HP.
    int Hp() const override { return HP_; }
    int MaxHp() const override { return 0; }
    int Attack() const override { return 0; }
    int Defence() const override { return 0; }
    int Agility() const override { return 0; }
    int Luck() const override { return 0; }
    int Camp() const override { return 0; }
    const WeaponModel* Weapon() const override { return wep_.get(); }
    void AddSubHp(int) override {}
    void FullHp() override {}

    // ICombat.
    bool IsDead() const override { return isDead_; }
    std::optional<core::Rect> SpriteBounds() const override;
    void Hurt(ICombat&) override {}

    FighterValues* Fighter() override { return this; }
    ICombat* Combat() override { return this; }

    // One attack when the cool-down allows: a shot or a melee strike.
    virtual void Fire();
    // Whether a shot of this bullet may leave; the base always allows it.
    virtual bool AllowFire(const BulletModel&) { return true; }
    void PlayAnimation();
    void MakeHurt();
    void BulletLaunch();
    // The firing angle in degrees counter-clockwise from +x, in (-180, 180].
    float GetAngle() const;
    // The nearest foe closer than dis; null for none.
    RoleController* GetCloseEnemy(float dis) const;
    // The foes inside the strike rectangle of this fighter, in list order. The
    // answer is reused by the next call.
    std::span<RoleController* const> GetRangeEnemy(float width, float range, int camp);

    // The fighter is visible: it shows a character sheet or an image.
    bool Active() const;
    // The point one cell ahead.
    core::Vec3 targetPos() const;

  protected:
    // A foe of `camp` that a search may find: another camp, alive and visible.
    static bool IsFoe(const RoleController& other, int camp);
    // Each fighter of the list (the hero first, then the enemies) that is a RoleController.
    template <class Visit>
    void ForEachFighter(Visit&& visit) const {
        if (const std::vector<MapActor*>* list = Fighters()) {
            for (MapActor* actor : *list) {
                if (auto* fighter = dynamic_cast<RoleController*>(actor)) visit(*fighter);
            }
        }
    }
    // The event manager's fighter list; null without a manager.
    const std::vector<MapActor*>* Fighters() const;
    // The actor's random service (the run's), else the shared one.
    engine::Random& Rng() const;

    int HP_ = 0;
    bool isDead_ = false;
    std::shared_ptr<const WeaponModel> wep_;
    FightWorld world_;

  private:
    std::vector<RoleController*> found_;
};
