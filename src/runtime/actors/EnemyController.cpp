/*
 * Runs a fighting enemy on top of the map actor's per-frame step. Between steps the base class
 * asks InputMovement for work; once standTimer has passed it picks a behaviour, keeps it in
 * lastbahave and turns it into a call to Fire or a move code for the base queue. Damage comes in
 * through Hurt and ends in AddSubHp, which changes HP_, updates the bar and, at 0, marks the enemy
 * dead and sets self switch D. SetData has to run first, because without a record the stats are 0
 * and no behaviour is chosen.
 */
#include "runtime/actors/EnemyController.h"

#include <algorithm>
#include <cmath>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/SingleData.h"
#include "engine/Random.h"
#include "runtime/actors/Combat.h"
#include "runtime/actors/FighterGeometry.h"
#include "runtime/events/EventManager.h"

namespace {

// Counted from 0, so D is the fourth switch; the same number is its bit in a saved switch mask.
constexpr int kSelfSwitchD = 3;
constexpr int kCurrencyTerm = 4;
constexpr int kRandomStepCode = 18;
constexpr float kSightLimit = 100;
constexpr float kApproachDistance = 20;
constexpr float kBarLift = 100;  // pixels above the enemy's point
// Condition kinds and their parameter positions.
constexpr int kAlways = 0, kHpCondition = 1, kRangeCondition = 2, kSwitchCondition = 3;
// Parameter k of a condition is read at entry 4 + k of the behaviour, after the entries that
// describe the behaviour itself.
constexpr int kFirstParameter = 4;

}  // namespace

EnemyController::~EnemyController() = default;

int EnemyController::StatWithWeapon(int index) const {
    if (!enemy_) return 0;
    // Record and weapon use the same stat order, and an entry that either lacks counts as 0. The
    // sum is made in 64 bits and clamped: 2000000000 + 2000000000 gives INT32_MAX.
    long long value = CheckedGet(enemy_->parm, index, 0);
    if (wep_) value += CheckedGet(wep_->parm, index, 0);
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

int EnemyController::MaxHp() const {
    return StatWithWeapon(0);
}
int EnemyController::Attack() const {
    return StatWithWeapon(1);
}
int EnemyController::Defence() const {
    return StatWithWeapon(2);
}
int EnemyController::Agility() const {
    return StatWithWeapon(3);
}
int EnemyController::Luck() const {
    return StatWithWeapon(4);
}
int EnemyController::Camp() const {
    return enemy_ ? enemy_->camp : 1;
}

void EnemyController::SetData(std::shared_ptr<const EnemyModel> record) {
    if (!record) {
        isDead_ = true;
        return;
    }
    // One bar look per camp 0 to 2; any other camp shows the ordinary enemy's.
    const std::string* fill = CheckedAt(Config::url, record->camp);
    if (!fill) fill = &Config::url[1];
    if (world_.hud) hpui = world_.hud->AddHpBar(*fill);
    enemy_ = record;
    wep_ = SingleData::GetWeapon(record->weaponid);
    // A maximum of 0 still starts with 1 HP, so the enemy stands until its first HP change, which
    // AddSubHp clamps to 0.
    HP_ = MaxHp() == 0 ? 1 : MaxHp();
    if (hpui) hpui->SetValue(HpPercent());
}

float EnemyController::HpPercent() const {
    const int maximum = MaxHp();
    if (maximum <= 0) return 0;
    return static_cast<float>(static_cast<double>(HP_) / maximum * 100.0);
}

void EnemyController::ShowBar(bool shown) {
    if (hpui) hpui->SetVisible(shown);
}

void EnemyController::Dead() {
    ShowBar(false);
    isDead_ = true;
}

void EnemyController::Revive() {
    isDead_ = false;
    ShowBar(true);
}

void EnemyController::SetSelfSwitchD(bool on) {
    if (!world_.events || !world_.events->mapdata) return;
    const MapElementModel* event = CheckedAt(world_.events->mapdata->MapEventList, mindex);
    if (!event) return;
    world_.events->OperateIndepenes(event->Id, kSelfSwitchD, on ? 1 : 0);
    world_.events->CheckEvent();
}

void EnemyController::Hurt(ICombat& attacker) {
    // A dead enemy takes no more hits, which also keeps the reward below from being paid twice for
    // one defeat.
    if (isDead_ || !Active()) return;
    AddSubHp(-::Combat::MakeDamageValue(*this, ::Combat::StatsOf(attacker), Rng()));
    if (attacker.Camp() == 0 && HP_ <= 0) PlayerGetStuff();
}

void EnemyController::AddSubHp(int value) {
    if (isDead_ || !Active()) return;
    const int maximum = std::max(MaxHp(), 0);
    HP_ = static_cast<int>(std::clamp<long long>(static_cast<long long>(HP_) + value, 0, maximum));
    if (world_.hud) world_.hud->BouMessage(std::to_string(value), Position(), value < 0);
    if (HP_ == 0) {
        // isDead_ is set before the switch, because a page change that swaps the graphic goes
        // through SetSprite, which shows the bar of an enemy not yet marked dead.
        Dead();
        SetSelfSwitchD(true);
    } else if (hpui) {
        hpui->SetValue(HpPercent());
    }
}

void EnemyController::FullHp() {
    if (!enemy_) return;
    HP_ = MaxHp() == 0 ? 1 : MaxHp();
    if (hpui) hpui->SetValue(HpPercent());
    if (isDead_) {
        Revive();
        SetSelfSwitchD(false);
    }
}

void EnemyController::RestoreSelfSwitches(int indepenes) {
    // Bit 3 has the value 8: a mask of 9 restores the dead state, 7 does not, and a negative mask
    // restores nothing.
    if (indepenes >= 0 && (indepenes & (1 << kSelfSwitchD)) != 0) Dead();
}

void EnemyController::PlayerGetStuff() {
    if (!enemy_) return;
    std::string message;
    if (enemy_->gold > 0) {
        const std::string currency =
            SingleData::system ? CheckedLabel(SingleData::system->nlist, kCurrencyTerm) : "";
        message = currency + ":" + std::to_string(enemy_->gold);
    }
    if (enemy_->exp > 0) message += " Exp:" + std::to_string(enemy_->exp);
    if (!message.empty() && world_.hud) world_.hud->StackMessage(message);
    if (world_.events) {
        if (HeroActions* hero = world_.events->Ports().heroActions) hero->AddExp(enemy_->exp);
    }
    ArchiveModel* archive = SingleData::archve.get();
    if (archive) archive->AddGold(enemy_->gold);
    for (const DropModel& drop : enemy_->dropItems) {
        // A denominator below 1 (damaged data) never drops instead of dividing by it.
        if (drop.denominator < 1) continue;
        if (!(Rng().Value() < 1.0f / static_cast<float>(drop.denominator))) continue;
        if (drop.kind < 0) continue;
        // Drop kinds are numbered one above item types: kind 2 asks for type 1.
        const int type = drop.kind - 1;
        if (const auto item = SingleData::GetItemInfo(type, drop.id)) {
            if (world_.hud) world_.hud->StackMessage(item->name.value_or("") + " *1");
        }
        if (archive) archive->AddCheck(type, drop.id, 1);
    }
}

RoleController* EnemyController::GetRangeEnemy(int x, int y, int w, int h) const {
    const core::Rect area = FighterGeometry::SightArea(Position(), Facing(), x, y, w, h);
    RoleController* best = nullptr;
    float bestDistance = kSightLimit;
    const int camp = Camp();
    ForEachFighter([&](RoleController& other) {
        if (!IsFoe(other, camp)) return;
        const core::Vec3 p = other.Position();
        if (!area.Contains({p.x, p.y})) return;
        const float d = std::hypot(p.x - Position().x, p.y - Position().y);
        // The search starts from the sight limit, so a foe 100 units away or more is passed over
        // even inside the rectangle. At equal distance the one met first stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = &other;
        }
    });
    return best;
}

// Tests one behaviour's condition. The target is written only when a range condition finds a foe;
// any other outcome leaves it as it was.
bool EnemyController::Condation(const std::vector<int>& behave, RoleController*& target) const {
    // A parameter the behaviour lacks makes its condition fail.
    auto param = [&](int k) { return CheckedAt(behave, kFirstParameter + k); };
    switch (BehaviourChoice::ConditionKind(behave)) {
        case kAlways:
            return true;
        case kHpCondition: {
            const int* percent = param(0);
            const int* above = param(1);
            if (!percent || !above) return false;
            const float p = HpPercent();
            // Both comparisons are strict: with 50 as the limit, an enemy at exactly 50 percent
            // meets neither form.
            return *above == 0 ? p < static_cast<float>(*percent)
                               : p > static_cast<float>(*percent);
        }
        case kRangeCondition: {
            const int *x = param(0), *y = param(1), *w = param(2), *h = param(3);
            if (!x || !y || !w || !h) return false;
            RoleController* found = GetRangeEnemy(*x, *y, *w, *h);
            if (!found) return false;
            target = found;
            return true;
        }
        case kSwitchCondition: {
            const int* index = param(0);
            if (!index || !world_.events) return false;
            const int* value = world_.events->Switch(*index);
            return value && *value == 1;
        }
        default:
            return false;
    }
}

int EnemyController::GetBehave(RoleController*& target) {
    const float now = ClockTime();
    const int chosen =
        enemy_ ? choice_.Choose(
                     enemy_->behave,
                     [&](int i) {
                         return Condation(enemy_->behave[static_cast<std::size_t>(i)], target);
                     },
                     Rng().Value())
               : -1;
    if (chosen < 0) {
        standTimer = now + Frequency();
        return kOwnMovement;
    }
    const auto& behaviour = enemy_->behave[static_cast<std::size_t>(chosen)];
    // The length is given in frames and converted with the current frame time: 30 frames at 0.02
    // seconds hold for 0.6 seconds.
    standTimer = now + FrameTime() * static_cast<float>(BehaviourChoice::Frames(behaviour));
    return BehaviourChoice::Action(behaviour);
}

RoleController* EnemyController::LiveTarget() const {
    if (!tar || !world_.events) return nullptr;
    for (MapActor* actor : world_.events->enemylist) {
        // Compares addresses only, since a fighter that has left the map may no longer exist and
        // must not be read through tar.
        if (actor == tar) return tar;
    }
    return nullptr;
}

void EnemyController::InputMovement() {
    if (isDead_) return;
    const float now = ClockTime();
    if (now > standTimer) {
        tar = nullptr;
        lastbahave = GetBehave(tar);
        if (lastbahave == kStepAway) {
            // Backing off drops the steps still queued; the other actions wait until those are
            // used up.
            _moveQueue.clear();
            jumpQueue.clear();
        }
    }
    if (!_moveQueue.empty()) return;
    isRun = false;
    if (!(now > timer)) return;
    // The chosen behaviour repeats at the actor's decision pace until standTimer runs out, so one
    // choice can lead to several steps or shots.
    timer = now + Frequency();
    switch (lastbahave) {
        case kOwnMovement:
            MoveCommand();
            return;
        case kAttack:
            Fire();
            return;
        case kRandomStep:
            Move(kRandomStepCode);
            return;
        case kStepAway:
        case kStepToward:
        case kFaceTarget:
            break;
        default:
            return;
    }
    tar = LiveTarget();
    if (!tar) tar = GetCloseEnemy(kApproachDistance);
    if (!tar) return;
    const core::Vec3 at = tar->Position();
    if (lastbahave == kStepAway) {
        Move(BackTar(at));
    } else if (lastbahave == kStepToward) {
        Move(FaceTar(at));
    } else {
        // Codes 4 to 7 turn without stepping, in the order of directions 0 to 3.
        Move(FaceTar(at) + 4);
    }
}

void EnemyController::SmoothMovement() {
    // The base moves the actor first, so the bar is placed from this frame's position. A bar 80
    // wide with its HUD point at (200, 300) lands at (160, 200).
    RoleController::SmoothMovement();
    if (!hpui || !world_.hud) return;
    const core::Vec2 at = world_.hud->GetHpPos(Position());
    hpui->SetPosition({at.x - hpui->Width() / 2, at.y - kBarLift});
}

void EnemyController::SetSprite(std::optional<engine::Sprite> image) {
    // Has to read the image before it is moved from. An actor without a graphic is not stepped, so
    // its bar would stop following it and is hidden.
    ShowBar(image.has_value() && !isDead_);
    RoleController::SetSprite(std::move(image));
}

void EnemyController::SetCharSprite(const engine::Sprite& sheet) {
    ShowBar(!isDead_);
    RoleController::SetCharSprite(sheet);
}
