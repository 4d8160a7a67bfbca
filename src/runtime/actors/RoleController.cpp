/*
 * Lets a map actor fight: it finds foes by scanning the fighter list and attacks them with the
 * held weapon. Fire is the way in: it tests and restarts the cool-down, then a weapon kind of 0
 * runs PlayAnimation and MakeHurt, another kind BulletLaunch. Melee and aiming share the IsFoe
 * test but search differently, one by rectangle, the other by distance. SetWorld has to come
 * first, since without an event manager the searches find nobody and no strike animation plays.
 */
#include "runtime/actors/RoleController.h"

#include <cmath>

#include "data/CheckedAccess.h"
#include "data/SingleData.h"
#include "engine/Random.h"
#include "runtime/actors/CharAnimationController.h"
#include "runtime/actors/FighterGeometry.h"
#include "runtime/events/EventManager.h"

namespace {

// Weapon parameter positions.
constexpr int kKind = 5;  // 0 melee, else ranged
// Read by weapon kind: the animation of a downward strike for melee, the id of the bullet record
// for ranged.
constexpr int kDownStrikeOrBullet = 6;
// Also read by kind: the sideways strike's animation for melee; for ranged, 1 turns on aiming at
// the closest foe.
constexpr int kSideStrikeOrAim = 7;
constexpr int kUpStrike = 8;
constexpr int kReach = 9;
constexpr int kCoolDown = 11;
constexpr int kBreadth = 12;
// Bullet parameter positions.
constexpr int kBulletCount = 1;
constexpr int kSpread = 5;

constexpr float kAimDistance = 9;

// Leaves z out, so a difference in depth does not count as distance.
float Distance2D(core::Vec3 a, core::Vec3 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

RoleController::RoleController() {
    // Room for the foes of an ordinary strike, so that striking allocates nothing.
    found_.reserve(8);
}

const std::vector<MapActor*>* RoleController::Fighters() const {
    return world_.events ? &world_.events->enemylist : nullptr;
}

engine::Random& RoleController::Rng() const {
    return random ? *random : engine::Random::Shared();
}

bool RoleController::Active() const {
    return manimCtrl && manimCtrl->HasGraphic();
}

std::optional<core::Rect> RoleController::SpriteBounds() const {
    const engine::Sprite* sprite = Img();
    if (!sprite) return std::nullopt;
    const core::Vec2 size = sprite->SizeInUnits();
    const core::Vec3 p = Position();
    // The pivot is a fraction of the size: at (4, 2) with pivot (0.5, 0) and size 1 x 1.5 the box
    // starts at (3.5, 2).
    return core::Rect{p.x - sprite->pivot.x * size.x, p.y - sprite->pivot.y * size.y, size.x,
                      size.y};
}

bool RoleController::IsFoe(const RoleController& other, int camp) {
    return other.Camp() != camp && !other.IsDead() && other.Active();
}

core::Vec3 RoleController::targetPos() const {
    const int facing = Facing();
    const core::Vec3* step = CheckedAt(EventManager::movetemp, facing);
    // A facing outside the step table yields the fighter's own position.
    return step ? Position() + *step : Position();
}

void RoleController::Fire() {
    if (!wep_) return;
    const float now = ClockTime();
    if (now < CD) return;
    // Frames become seconds at the current frame time: 30 at 1/60 s gives half a second. It is set
    // before the attack, so a shot that AllowFire refuses still costs the cool-down.
    CD = now + FrameTime() * static_cast<float>(CheckedGet(wep_->parm, kCoolDown, 0));
    if (CheckedGet(wep_->parm, kKind, 0) != 0) {
        BulletLaunch();
    } else {
        PlayAnimation();
        MakeHurt();
    }
}

void RoleController::PlayAnimation() {
    if (!wep_ || !world_.events) return;
    AnimationPlayer* animations = world_.events->Ports().animations;
    if (!animations) return;
    int position = kDownStrikeOrBullet;
    int direction = 1;
    switch (Facing()) {
        case eDir::LEFT:
            position = kSideStrikeOrAim;
            break;
        case eDir::RIGHT:
            position = kSideStrikeOrAim;
            direction = -1;  // the left strike mirrored
            break;
        case eDir::UP:
            position = kUpStrike;
            break;
        default:
            break;
    }
    animations->PlayAnimation(CheckedGet(wep_->parm, position, -1), targetPos(), direction);
}

void RoleController::MakeHurt() {
    if (!wep_) return;
    const auto foes = GetRangeEnemy(static_cast<float>(CheckedGet(wep_->parm, kBreadth, 0)),
                                    static_cast<float>(CheckedGet(wep_->parm, kReach, 0)), Camp());
    // The loop walks found_, not the fighter list, so a Hurt that changes that list leaves the
    // iteration intact. Nothing called here may run GetRangeEnemy on this same fighter, which
    // would refill found_.
    for (RoleController* foe : foes) foe->Hurt(*this);
}

void RoleController::BulletLaunch() {
    if (!wep_) return;
    const auto bullet = SingleData::GetBullet(CheckedGet(wep_->parm, kDownStrikeOrBullet, -1));
    if (!bullet || !bullet->path || bullet->path->empty()) return;
    // Asked once the bullet record and its path are known to exist, so an override with side
    // effects does not run for a missing bullet.
    if (!AllowFire(*bullet)) return;
    std::array<float, kMaxBulletsPerShot> angles{};
    const int count =
        FighterGeometry::SpreadAngles(GetAngle(), CheckedGet(bullet->para, kBulletCount, 1),
                                      CheckedGet(bullet->para, kSpread, 0), angles);
    if (!world_.bullets) return;
    for (int k = 0; k < count; ++k)
        world_.bullets->Fire(*bullet, Position(), angles[static_cast<std::size_t>(k)], *this);
}

float RoleController::GetAngle() const {
    if (wep_ && CheckedGet(wep_->parm, kSideStrikeOrAim, 0) == 1) {
        if (const RoleController* foe = GetCloseEnemy(kAimDistance)) {
            // From the fighter to the foe; swapping the operands would send the shot the opposite
            // way.
            const core::Vec3 d = foe->Position() - Position();
            return FighterGeometry::VectorAngle({d.x, d.y});
        }
    }
    return FighterGeometry::FacingAngle(Facing());
}

RoleController* RoleController::GetCloseEnemy(float dis) const {
    RoleController* best = nullptr;
    float bestDistance = dis;
    const int camp = Camp();
    ForEachFighter([&](RoleController& other) {
        if (!IsFoe(other, camp)) return;
        const float d = Distance2D(other.Position(), Position());
        // Strictly closer, so a foe at exactly dis is not found, and of two equally near the
        // earlier in the list wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = &other;
        }
    });
    return best;
}

std::span<RoleController* const> RoleController::GetRangeEnemy(float width, float range, int camp) {
    found_.clear();
    const core::Rect area = FighterGeometry::StrikeArea(Position(), Facing(), width, range);
    ForEachFighter([&](RoleController& other) {
        if (!IsFoe(other, camp)) return;
        const core::Vec3 p = other.Position();
        if (area.Contains({p.x, p.y})) found_.push_back(&other);
    });
    return found_;
}
