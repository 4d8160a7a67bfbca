#pragma once
// What the event manager and the command runs need of a map actor: where it stands,
// which way it faces, its page, its move route and, for fighters, its values. The
// actors themselves (movement, route language, animation, combat) plug in behind
// this interface; the event manager creates them through an ActorFactory.
#include <memory>

#include "core/Geometry.h"
#include "data/Config.h"
#include "data/DatabaseModels.h"
#include "data/EventModels.h"
#include "data/SaveModels.h"
#include "runtime/ports/ICombat.h"

// Facings in this order everywhere: 0 down, 1 left, 2 right, 3 up.
namespace eDir {
constexpr int DOWN = 0, LEFT = 1, RIGHT = 2, UP = 3;
constexpr int kCount = 4;
}  // namespace eDir

// The values of an actor that fights (the hero or an enemy).
class FighterValues {
  public:
    virtual ~FighterValues() = default;
    virtual int Hp() const = 0;
    virtual int MaxHp() const = 0;
    virtual int Attack() const = 0;
    virtual int Defence() const = 0;
    virtual int Agility() const = 0;
    virtual int Luck() const = 0;
    virtual int Camp() const = 0;
    // The weapon in hand (its variance shapes the damage dealt); null for none.
    virtual const WeaponModel* Weapon() const { return nullptr; }
    // Changes HP by a signed amount; the fighter handles its own death.
    virtual void AddSubHp(int amount) = 0;
    virtual void FullHp() = 0;
};

class MapActor {
  public:
    virtual ~MapActor() = default;

    // World position; a cell's actor stands at MapInfoModel::GetPos(cell).
    virtual core::Vec3 Position() const = 0;
    virtual void SetPos(const core::Vec3& world) = 0;
    virtual int Facing() const = 0;
    virtual int Frame() const = 0;
    // Turns toward a facing, remembering the former one for RecoveryFace.
    virtual void BeFaceTo(int facing) = 0;
    virtual void RecoveryFace() = 0;
    // Drops pending movement (a transfer places the actor afresh).
    virtual void ClearMove() = 0;
    // The active page's graphic and movement; null: no page, no sprite.
    virtual void SetData(const EventPageModel* page) = 0;
    // Takes a move route, replacing the current movement; marks it running.
    virtual void Input(const MoveModel& route) = 0;
    // True while a route given by Input has not finished.
    virtual bool RouteRunning() const = 0;
    virtual float MoveSpeed() const = 0;
    virtual int MoveFrequency() const = 0;
    // Restores each saved value that is 0 or more.
    virtual void SetSave(const ArchiveModel::EventModel& saved) = 0;
    // Height of the current sprite in world units, 0 without one.
    virtual float SpriteHeight() const { return 0; }
    // Null for an actor that does not fight.
    virtual FighterValues* Fighter() { return nullptr; }
    // What bullets test and hurt; null for an actor they fly through.
    virtual ICombat* Combat() { return nullptr; }
    // A text naming the actor's own state for the state dump ("idle", "moving", ...).
    virtual const char* StateName() const { return "idle"; }

    // Position in the map's event list, -1 for the hero; made at run time.
    int mindex = -1;
    bool clone = false;
};

// What the hero does beyond a map actor: its party member's growth and looks.
class HeroActions {
  public:
    virtual ~HeroActions() = default;
    virtual void AddExp(int amount) = 0;
    virtual void AddLv(int amount) = 0;
    // Ability 0 HP, 1 attack, 2 defence, 3 agility, 4 luck.
    virtual void AddSubPow(int ability, int amount) = 0;
    virtual void ChangeSkin(const std::string& sheet) = 0;
    virtual void ChangeModel(int role) = 0;
    // Recomputes derived values before they are read.
    virtual void RefreshData() = 0;
};

class ActorFactory {
  public:
    virtual ~ActorFactory() = default;
    // The actor of a map event at list position `index`; `enemy` is the enemy record
    // when the event fights (its tag names one), else null.
    virtual std::shared_ptr<MapActor> CreateActor(const MapElementModel& event, int index,
                                                  std::shared_ptr<const EnemyModel> enemy) = 0;
};
