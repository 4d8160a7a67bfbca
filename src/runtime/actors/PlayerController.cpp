/*
 * Derives the hero's fighting stats and applies everything that changes them, with
 * SingleData::actor as the record that holds HP, experience, level and plus points. RefreshData
 * rebuilds parm_ and wep_ from that record, and MaxHp() and the other stat getters return only
 * what it stored last, so code that changes the record or needs current stats refreshes first.
 * Blows, goods and plain HP changes meet in AddHp, while experience reaches the level through
 * AddExp and then AddLv. The HUD, events, animations and sounds are reached through world_, and a
 * missing one is skipped while the record still changes.
 */
#include "runtime/actors/PlayerController.h"

#include <algorithm>
#include <climits>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/PathHelper.h"
#include "data/SingleData.h"
#include "runtime/actors/CharAnimationController.h"
#include "runtime/actors/Combat.h"
#include "runtime/events/EventManager.h"
#include "services/images/GM.h"

namespace {

constexpr int kStatCount = 5;
constexpr int kPlusLimit = 999999;
constexpr int kCannotDieSwitch = 5;
// Positions of the system record's role list.
constexpr int kLevelUpAnimation = 1;
constexpr int kLevelCapAnimation = 2;
constexpr int kIncreaseAnimation = 3;
constexpr int kDecreaseAnimation = 4;
// Bullet parameter position of the goods spent as ammunition.
constexpr int kAmmunition = 8;

// Sums are built in long long and cut here, so an oversized one stops at the int limit instead of
// overflowing.
int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A plus point of the hero by stat, the list grown to the five stats when a
// record holds fewer; null for an index that names no stat.
int* PlusPoint(ActorModel& actor, int index) {
    if (index < 0 || index >= kStatCount) return nullptr;
    // Growing can move the list's storage, so a pointer from an earlier call must not be kept
    // across this one.
    if (actor.plus.size() < kStatCount) actor.plus.resize(kStatCount, 0);
    return &actor.plus[static_cast<std::size_t>(index)];
}

}  // namespace

// Equipment position 0 is the weapon and 1 to 4 are armour; a missing or negative id counts as an
// empty slot. The call also replaces wep_, even when it is made only for the returned numbers, and
// without an actor or career it clears the weapon and answers zeros.
PlayerController::Stats PlayerController::GetActAttr(const ActorModel* actor,
                                                     const CareerModel* career) {
    Stats stats{};
    if (!actor || !career) {
        wep_ = nullptr;
        return stats;
    }
    const int weaponId = CheckedGet(actor->equis, 0, -1);
    wep_ = weaponId >= 0 ? SingleData::GetWeapon(weaponId) : nullptr;
    std::array<std::shared_ptr<const ArmorModel>, 4> armour{};
    for (int slot = 1; slot <= 4; ++slot) {
        const int id = CheckedGet(actor->equis, slot, -1);
        armour[static_cast<std::size_t>(slot - 1)] = id >= 0 ? SingleData::GetArmor(id) : nullptr;
    }
    // Each stat is the career's value at the actor's level plus the plus points, weapon and
    // armour: 100 + 10 + 5 and two parts of 3 and 2 give 120. A missing entry adds 0.
    for (int i = 0; i < kStatCount; ++i) {
        long long value = 0;
        if (const auto* row = CheckedAt(career->param, i))
            value += CheckedGet(*row, actor->level, 0);
        value += CheckedGet(actor->plus, i, 0);
        if (wep_) value += CheckedGet(wep_->parm, i, 0);
        for (const auto& part : armour) {
            if (part) value += CheckedGet(part->parm, i, 0);
        }
        stats[static_cast<std::size_t>(i)] = ClampToInt(value);
    }
    return stats;
}

void PlayerController::RefreshData() {
    parm_ = GetActAttr(SingleData::actor.get(), SingleData::career.get());
}

int PlayerController::Hp() const {
    return SingleData::actor ? SingleData::actor->hp : 0;
}

void PlayerController::Hurt(ICombat& attacker) {
    if (!SingleData::actor) return;
    // The damage formula reads this hero through the getters, so the stats must be current before
    // it runs.
    RefreshData();
    AddHp(-::Combat::MakeDamageValue(*this, ::Combat::StatsOf(attacker), Rng()));
}

void PlayerController::AddSubHp(int value) {
    if (!SingleData::actor) return;
    RefreshData();
    AddHp(value);
}

void PlayerController::FullHp() {
    if (!SingleData::actor) return;
    RefreshData();
    // Written straight to the record, so no floating number appears as it would through AddHp.
    SingleData::actor->hp = MaxHp();
    ShowHpOnHud(SingleData::actor->hp, MaxHp());
}

// Relies on the caller for a fresh MaxHp(). A value of 0 returns at once, so a blow without damage
// shows no number and leaves the HUD alone.
void PlayerController::AddHp(int value) {
    ActorModel* actor = SingleData::actor.get();
    if (value == 0 || !actor) return;
    const int before = actor->hp;
    const int maximum = std::max(MaxHp(), 0);
    // HP stays within 0 and the maximum: 30 HP with -50 gives 0, and 90 of 100 with +50 gives 100.
    // The floating number below still shows the full -50 or 50.
    actor->hp = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(actor->hp) + value, 0, maximum));
    if (world_.hud) world_.hud->BouMessage(std::to_string(value), Position(), value < 0);
    if (actor->hp == 0) {
        ShowHpOnHud(0, maximum);
        const bool cannotDie =
            SingleData::system && SingleData::system->MenuSwitch(kCannotDieSwitch);
        // Only the blow that takes the hero to 0 ends the game: a second hit in
        // the same frame (several bullets) must not open the ending again.
        if (!cannotDie && before > 0 && world_.events) world_.events->Hud().OpenFinsh();
    } else {
        ShowHpOnHud(actor->hp, maximum);
    }
}

void PlayerController::AddSubPow(int index, int value) {
    ActorModel* actor = SingleData::actor.get();
    if (!actor) return;
    int* point = PlusPoint(*actor, index);
    if (!point) return;
    *point = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(*point) + value, -kPlusLimit, kPlusLimit));
    PlayAnimationOnHero(value < 0 ? kDecreaseAnimation : kIncreaseAnimation);
    RefreshData();
    // Losing points can lower the maximum under the present HP: 110 HP with a new maximum of 100
    // becomes 100. A higher maximum heals nothing. The refresh above has to come first, or the old
    // maximum would be used.
    actor->hp = std::min(actor->hp, MaxHp());
    ShowHpOnHud(actor->hp, MaxHp());
}

void PlayerController::ChangeModel(int id) {
    const auto role = SingleData::GetRole(id);
    // An unknown role leaves no current hero: the sprite goes, ChangeActor gets -1 and the HUD
    // shows its empty state.
    if (!role) {
        SetSprite(std::nullopt);
        SingleData::ChangeActor(-1);
        ShowEmptyHero();
        return;
    }
    const auto actor = SingleData::ChangeActor(id);
    if (!actor) {
        ShowEmptyHero();
        return;
    }
    // Must follow ChangeActor, because the stats are read from the current actor and the HUD below
    // shows their maximum.
    RefreshData();
    if (world_.hud) {
        world_.hud->SetName(role->name.value_or(""));
        world_.hud->SetLevel(actor->level);
    }
    ShowHpOnHud(actor->hp, MaxHp());
    TakeSheet(actor->path.value_or(""));
}

void PlayerController::ChangeSkin(const std::string& path) {
    if (!SingleData::archve) return;
    auto actor = SingleData::GetActor(SingleData::archve->roleID);
    if (!actor) return;
    // Kept in the hero's record as well as shown, since ChangeModel takes the sheet from the
    // record's path.
    actor->path = path;
    TakeSheet(path);
}

bool PlayerController::UseGood(const GoodsModel& goods) {
    ArchiveModel* archive = SingleData::archve.get();
    // A consumable is paid for before any effect, and an empty stock ends the use with nothing
    // changed. Other goods are not looked up in the inventory at all.
    if (goods.useup == 1) {
        const GoodsSaveInfo* entry = archive ? archive->GetSave(0, goods.id) : nullptr;
        if (!entry || entry->count <= 0) return false;
        archive->Sub(0, goods.id, 1);
    }
    if (goods.eventid >= 0 && world_.events) world_.events->AddCommomEvent(goods.eventid);
    if (goods.audio && !goods.audio->empty()) PlaySound(*goods.audio);
    ActorModel* actor = SingleData::actor.get();
    if (!actor) return true;
    // The stat number in goods counts from 1, so 1 raises plus[0] and 5 raises plus[4]; 0 means no
    // stat, and 6 or more is ignored by PlusPoint.
    if (goods.up > 0) {
        if (int* point = PlusPoint(*actor, goods.up - 1))
            *point = ClampToInt(static_cast<long long>(*point) + goods.upcount);
    }
    // Comes after the plus point, so a raised maximum already counts in the percentage: hpcount 30
    // and hpper 25 at a maximum of 200 heal 30 + 50 = 80.
    RefreshData();
    long long heal = std::max(goods.hpcount, 0);
    if (goods.hpper > 0) heal += static_cast<long long>(goods.hpper * 0.01 * MaxHp());
    AddHp(ClampToInt(heal));
    return true;
}

bool PlayerController::expCheck(int sign, int lv) const {
    const ActorModel* actor = SingleData::actor.get();
    const CareerModel* career = SingleData::career.get();
    if (!actor || !career) return false;
    // Strictly greater: experience equal to the threshold of lv + 1 does not raise the level yet.
    if (sign > 0) return CareerModel::ExpForLevel(career->exps, lv + 1) < actor->exp;
    return lv > 0 && actor->exp < CareerModel::ExpForLevel(career->exps, lv - 1);
}

void PlayerController::AddExp(int value) {
    ActorModel* actor = SingleData::actor.get();
    if (!actor) return;
    actor->exp = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(actor->exp) + value, 0, INT_MAX));
    const int step = value >= 0 ? 1 : -1;
    // A curve that never rises (its divisor 0) would pass every threshold:
    // going up stops one level past the highest, which is enough for the
    // level change to find the cap.
    const int cap = SingleData::role ? std::max(SingleData::role->elevel, actor->level)
                                     : CareerModel::kLevelCount;
    // The loop only counts levels, and AddLv then applies the whole difference once, so several
    // levels gained together refill HP and play the animation a single time. With elevel 10 at
    // level 10, lv can reach 11; AddLv(1) cuts it back to 10 and plays the cap animation.
    int lv = actor->level;
    while ((step < 0 || lv <= cap) && expCheck(step, lv)) lv += step;
    if (lv != actor->level) AddLv(lv - actor->level);
}

void PlayerController::AddLv(int value) {
    ActorModel* actor = SingleData::actor.get();
    if (value == 0 || !actor) return;
    const int old = actor->level;
    // With elevel 10, level 9 and +5 gives 10, while level 9 and -12 gives 0.
    long long level = std::max<long long>(static_cast<long long>(actor->level) + value, 0);
    if (SingleData::role) level = std::min<long long>(level, SingleData::role->elevel);
    actor->level = static_cast<int>(std::max<long long>(level, 0));
    // The level feeds the stat table, so the refresh must stand between the new level and the HP
    // refill below, which applies to a fall as well as a rise.
    RefreshData();
    if (SingleData::career)
        actor->exp = CareerModel::ExpForLevel(SingleData::career->exps, actor->level);
    actor->hp = std::max(MaxHp(), 0);
    if (world_.hud) world_.hud->SetLevel(actor->level);
    ShowHpOnHud(actor->hp, MaxHp());
    if (value > 0)
        PlayAnimationOnHero(actor->level != old ? kLevelUpAnimation : kLevelCapAnimation);
}

void PlayerController::Fire() {
    // The weapon now equipped is the one that fires.
    RefreshData();
    RoleController::Fire();
}

bool PlayerController::AllowFire(const BulletModel& bullet) {
    // Bullets without this parameter, or with a negative one, cost nothing and are always allowed.
    const int ammunition = CheckedGet(bullet.para, kAmmunition, -1);
    bool allowed = true;
    if (ammunition >= 0) {
        ArchiveModel* archive = SingleData::archve.get();
        const GoodsSaveInfo* entry = archive ? archive->GetSave(0, ammunition) : nullptr;
        allowed = entry && entry->count > 0;
        if (allowed) archive->Sub(0, ammunition, 1);
    }
    if (wep_) {
        // The weapon's fa sound goes with an allowed shot and ea with a refused one.
        const Text& sound = allowed ? wep_->fa : wep_->ea;
        if (sound && !sound->empty()) PlaySound(*sound);
    }
    return allowed;
}

// StayMove takes a direction only while idle with an empty queue, so a held key adds one step at a
// time instead of piling them up.
void PlayerController::InputMovement() {
    if (myinput) {
        switch (myinput->dir) {
            case InputType::UP:
                StayMove(3);
                break;
            case InputType::DOWN:
                StayMove(0);
                break;
            case InputType::LEFT:
                StayMove(1);
                break;
            case InputType::RIGHT:
                StayMove(2);
                break;
            default:
                break;
        }
    }
    // A step just queued, or codes still pending, come first; only an empty queue restarts a
    // looping route or marks the route as finished.
    if (!_moveQueue.empty()) return;
    if (loop) {
        EventBaseController::InputMovement(cacheModel);
    } else {
        isRun = false;
    }
}

void PlayerController::ShowHpOnHud(int hp, int maximum) {
    if (world_.hud) world_.hud->SetHp(hp, maximum);
}

void PlayerController::ShowEmptyHero() {
    if (!world_.hud) return;
    world_.hud->SetName("");
    world_.hud->SetLevel(0);
    // Shows 1 of 1 rather than 0, which is what a dead hero shows.
    world_.hud->SetHp(1, 1);
}

void PlayerController::PlayAnimationOnHero(int systemRolePosition) {
    if (!SingleData::system || !world_.events) return;
    AnimationPlayer* animations = world_.events->Ports().animations;
    if (!animations) return;
    const int id = CheckedGet(SingleData::system->role, systemRolePosition, -1);
    animations->PlayAnimation(id, Position(), 1);
}

void PlayerController::PlaySound(const std::string& file) {
    if (!world_.events) return;
    if (SoundChannels* sound = world_.events->Ports().sound) sound->PlayEffect(file);
}

// On false the sheet shown so far stays, because SetCharSprite is reached only with a loaded
// texture.
bool PlayerController::TakeSheet(const std::string& path) {
    // A name that leaves the character folder loads nothing.
    if (!PathHelper::IsBareName(path)) return false;
    std::shared_ptr<engine::Texture> sheet = GM::Texture(Config::CharacterLibFolder() + path);
    if (!sheet) return false;
    SetCharSprite(engine::Sprite::Of(sheet, CharAnimationController::kPixelsPerUnit,
                                     {Config::CharPivot.x, Config::CharPivot.y}));
    return true;
}
