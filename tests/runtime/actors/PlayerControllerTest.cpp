/*
 * The real hero is driven on the fixture's small map, and what he does is read from the fakes that
 * record HUD calls, numbers, animations, sounds and shots. Tests put records into the database or
 * edit them in place, start the map, change the hero's save data directly and then call him. Edits
 * to that save data reach his computed stats through RefreshData. Database changes that must shape
 * the map's actors come before Start, and the hero's save data can be read after it. Tests that
 * fire repeatedly either run frames or clear CD, because the weapon's cool-down blocks a shot too
 * soon.
 */
#include "runtime/actors/PlayerController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/actors/FighterFixture.h"

namespace fighters {
namespace {

class PlayerControllerTest : public FighterTest {
  protected:
    // Valid after Start has loaded the hero, and no longer once ChangeModel is given an unknown
    // id, since SingleData::actor is then null and this dereferences it without a check.
    ActorModel& Actor() { return *SingleData::actor; }
    // The number of strikes or shots a held fire button gives over `frames`.
    int HoldFire(int frames) {
        // A sword strike shows up as a played animation and a bow shot as a bullet, so the sum
        // covers both kinds of weapon. Taking the earlier total away lets one test call this
        // several times.
        const std::size_t before = animations.played.size() + bullets.shots.size();
        for (int f = 0; f < frames; ++f) {
            // The frame comes before the trigger, so the cool-down has advanced by one frame at
            // every attempt.
            Frame();
            hero->Fire();
        }
        return static_cast<int>(animations.played.size() + bullets.shots.size() - before);
    }
    // An enemy with the stats given (HP 100 unless said), camp 1, standing at a world point.
    EnemyController& EnemyAt(core::Vec3 world, int attack = 0) {
        // Works on the first enemy and the first enemy record, so a test must add both before
        // Start. The attack goes into the shared record, not into this one actor.
        EnemyController& e = Enemy();
        // The position is set directly rather than walked to, which allows points between two
        // cells.
        e.SetPos(world);
        (*SingleData::enemys)[0].parm[1] = attack;
        return e;
    }
};

// Each stat is a plain sum of four sources. Attack, for example, is 20 from the career, 2 for the
// level, 2 plus points and 5 from the sword, 29 in all.
TEST_F(PlayerControllerTest, StatsAddCareerLevelPlusPointsWeaponAndArmour) {
    ArmorModel helmet;
    helmet.id = 4;
    helmet.parm = {100, 0, 7, 0, 0};
    // The helmet goes in under id 4, which the second equipment slot names below.
    SingleData::armors->push_back(helmet);
    Start();
    Actor().level = 2;
    Actor().plus = {1, 2, 3, 4, 5};
    Actor().equis = {kSword, 4, -1, -1, -1};
    hero->RefreshData();
    // career (i + 1) x 10 + level, plus points, the sword's 5 attack, the helmet's 100 HP and 7
    // defence
    const PlayerController::Stats expected = {10 + 2 + 1 + 100, 20 + 2 + 2 + 5, 30 + 2 + 3 + 7,
                                              40 + 2 + 4, 50 + 2 + 5};
    EXPECT_EQ(hero->parm(), expected);
    EXPECT_EQ(hero->Weapon(), SingleData::GetWeapon(kSword).get());
}

// Save data and records may hold levels, ids or lists that do not fit each other. A bad level
// zeroes the whole career part, while a missing plus point, item or bonus just adds nothing.
TEST_F(PlayerControllerTest, IndexesFromDataOutsideTheirListsCountAsNone) {
    ArmorModel shortArmour;
    shortArmour.id = 4;
    shortArmour.parm = {3};  // only an HP bonus
    SingleData::armors->push_back(shortArmour);
    (*SingleData::weapons)[0].parm = {0, 5};  // a short weapon record
    Start();
    struct Case {
        const char* what;
        int level;
        std::vector<int> plus, equis;
        PlayerController::Stats stats;
    };
    // With level 0 the career gives 10, 20, 30, 40, 50. One plus point makes HP 11 and the sword
    // makes attack 25; the short armour record adds its 3 to HP and nothing to the rest.
    const Case cases[] = {
        {"a level past the career's table", 500, {}, {}, {0, 0, 0, 0, 0}},
        {"a negative level", -3, {}, {}, {0, 0, 0, 0, 0}},
        {"plus points and equipment shorter than five", 0, {1}, {kSword}, {11, 25, 30, 40, 50}},
        {"a short armour record", 0, {}, {-1, 4}, {13, 20, 30, 40, 50}},
        {"ids naming nothing", 0, {}, {99, 98, 97, 96, 95}, {10, 20, 30, 40, 50}},
    };
    for (const auto& c : cases) {
        Actor().level = c.level;
        Actor().plus = c.plus;
        Actor().equis = c.equis;
        hero->RefreshData();
        EXPECT_EQ(hero->parm(), c.stats) << c.what;
    }
    // Without a career even the equipped weapon is gone after a refresh, so callers of Weapon must
    // expect null.
    SingleData::career.reset();
    hero->RefreshData();
    EXPECT_EQ(hero->parm(), (PlayerController::Stats{})) << "no career";
    EXPECT_EQ(hero->Weapon(), nullptr);
}

// The formula is four times the attack minus twice the defence. HP carries over from case to case:
// 10, then 10, 6 and 5.
TEST_F(PlayerControllerTest, DamageFromAnEnemyFollowsTheFormulaAndZeroShowsNoNumber) {
    // Hero defence 30 at level 0: an enemy of attack a deals 4a - 60.
    AddEnemy(1, {100, 0, 0, 0, 0});
    AddEnemyEvent(1, 13, 1);
    Start();
    Actor().hp = 10;
    struct Case {
        int attack, hpAfter;
        std::size_t numbers;
    };
    // Attack 1 gives 4 - 60 = -56, which becomes a loss of 1, whereas an exact 0 leaves HP and the
    // screen alone. The count of numbers is cumulative.
    const Case cases[] = {
        {15, 10, 0},  // 60 - 60 = 0: no change, no floating number
        {16, 6, 1},   // 64 - 60 = 4
        {1, 5, 2},    // a negative base always hurts by 1
    };
    for (const auto& c : cases) {
        (*SingleData::enemys)[0].parm[1] = c.attack;
        hero->Hurt(Enemy());
        EXPECT_EQ(hero->Hp(), c.hpAfter) << "attack " << c.attack;
        EXPECT_EQ(fighterHud.numbers.size(), c.numbers) << "attack " << c.attack;
    }
    EXPECT_EQ(fighterHud.numbers.back(), "-1 loss");
}

// Both rounds share one hero. Slot 5 of menuSwitch is the one that keeps him from dying, and the
// list needs at least six entries for it to be set.
TEST_F(PlayerControllerTest, HpZeroOpensTheEndingOnceUnlessTheHeroCannotDie) {
    for (const bool cannotDie : {false, true}) {
        SCOPED_TRACE(cannotDie ? "cannot die" : "mortal");
        hud.calls.clear();
        SingleData::system->menuSwitch.assign(7, false);
        SingleData::system->menuSwitch[5] = cannotDie;
        // Start runs in the first round only, as a second call would build another hero and
        // manager. FullHp then undoes the death of the round before.
        if (!hero) Start();
        hero->FullHp();
        hero->AddSubHp(-1000);
        // HP is already 0 here, so this hit must neither push it below 0 nor open the ending a
        // second time.
        hero->AddSubHp(-5);  // a second hit at HP 0 in the same frame
        EXPECT_EQ(hero->Hp(), 0);
        EXPECT_EQ(fighterHud.hp, 0);
        EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "open ending"), cannotDie ? 0 : 1);
    }
}

// The career's HP row is zeroed for every level, so the maximum is 0 and even a gain of 20 is cut
// back to 0.
TEST_F(PlayerControllerTest, AHeroWithNoMaximumHpStaysAtZeroWithoutEnding) {
    (*SingleData::careers)[0].param[0].assign(CareerModel::kLevelCount, 0);
    Start();
    SingleData::system->menuSwitch.assign(7, true);
    hero->AddSubHp(20);
    EXPECT_EQ(hero->Hp(), 0);
    EXPECT_EQ(fighterHud.hp, 0);
    EXPECT_EQ(fighterHud.maximum, 0);
}

// A level is gained when experience is strictly greater than the threshold of the next level, and
// what exceeds it is lost.
TEST_F(PlayerControllerTest, ExperienceRaisesALevelOnlyPastTheNextThreshold) {
    Start();
    const auto& exps = SingleData::career->exps;
    Actor().level = 1;
    Actor().exp = 0;
    const int next = CareerModel::ExpForLevel(exps, 2);
    hero->AddExp(next);
    EXPECT_EQ(Actor().level, 1) << "exactly the threshold is not enough";
    hero->AddExp(1);
    EXPECT_EQ(Actor().level, 2);
    EXPECT_EQ(Actor().exp, next) << "experience beyond the new level's threshold is dropped";
    EXPECT_EQ(Actor().hp, hero->MaxHp()) << "a level change refills HP";
    EXPECT_EQ(fighterHud.level, 2);
    EXPECT_EQ(animations.played.back(), "11 1") << "the level-up animation";
    // Brings the total to one point past the threshold of level 4, so levels 3 and 4 are both
    // gained in a single call. The role's highest level is 5, so the cap does not interfere.
    hero->AddExp(CareerModel::ExpForLevel(exps, 4) + 1 - Actor().exp);
    EXPECT_EQ(Actor().level, 4) << "several levels at once";
}

// A gain at the cap is not ignored: it refills HP and puts experience back on the cap's own
// threshold, which drops the 7 extra points set here.
TEST_F(PlayerControllerTest, ALevelGainAtTheCapPlaysTheCapAnimationAndResetsExperience) {
    Start();
    const int cap = SingleData::role->elevel;
    Actor().level = cap;
    Actor().exp = CareerModel::ExpForLevel(SingleData::career->exps, cap) + 7;
    Actor().hp = 1;
    hero->AddLv(1);
    EXPECT_EQ(Actor().level, cap);
    EXPECT_EQ(Actor().exp, CareerModel::ExpForLevel(SingleData::career->exps, cap));
    EXPECT_EQ(Actor().hp, hero->MaxHp());
    EXPECT_EQ(animations.played.back(), "12 1");
    hero->AddLv(-100);
    EXPECT_EQ(Actor().level, 0) << "never below 0";
}

// With thresholds of 0, 5 experience is past every one of them, so the highest level is what ends
// the climb. Without that limit the loop would have no end.
TEST_F(PlayerControllerTest, AFlatExperienceCurveStopsAtTheHighestLevel) {
    (*SingleData::careers)[0].exps = {10, 10, 0};  // every threshold is 0
    Start();
    hero->AddExp(5);
    EXPECT_EQ(Actor().level, SingleData::role->elevel);
}

// Use depends on the bag: with none held nothing changes, and with one held the heal, sound, event
// and removal happen together.
TEST_F(PlayerControllerTest, GoodsHealHalfTheMaximumPlusTheirCountAndAreSpent) {
    SingleData::comeves->push_back(CommonEvModel{});
    SingleData::comeves->back().id = 3;
    Start();
    // The career gives 10 HP at level 0, so 89 points make 99. Half of that is 49.5, cut to 49,
    // and 10 more heals 59, taking HP from 1 to 60.
    Actor().plus = {89, 0, 0, 0, 0};  // maximum HP 99
    hero->RefreshData();
    Actor().hp = 1;
    // A copy is changed, so the database's potion keeps having no event and no sound.
    GoodsModel potion = *SingleData::GetGood(kPotion);
    potion.eventid = 3;
    potion.audio = "gulp";
    EXPECT_FALSE(hero->UseGood(potion)) << "none in the bag";
    EXPECT_EQ(Actor().hp, 1);
    EXPECT_TRUE(evm->MainThreadList.empty());
    save->AddCheck(0, kPotion, 1);
    EXPECT_TRUE(hero->UseGood(potion));
    EXPECT_EQ(Actor().hp, 60) << "trunc(50% of 99) + 10";
    EXPECT_EQ(Goods(kPotion), 0);
    EXPECT_EQ(save->GetSave(0, kPotion), nullptr) << "the last one leaves the bag";
    EXPECT_EQ(evm->MainThreadList.size(), 1u) << "its common event is queued";
    EXPECT_EQ(sound.calls.back(), "effect gulp");
}

// Lowering the HP stat takes the maximum from 10 to 5, and current HP must follow it down. Gains
// stop at 999999.
TEST_F(PlayerControllerTest, PlusPointsAreClampedAndPlayTheirOwnAnimations) {
    Start();
    Actor().hp = hero->MaxHp();
    hero->AddSubPow(0, -5);
    EXPECT_EQ(Actor().plus[0], -5);
    EXPECT_EQ(Actor().hp, hero->MaxHp()) << "HP cut down to the lower maximum";
    EXPECT_EQ(animations.played.back(), "14 1") << "the decrease animation";
    hero->AddSubPow(1, 5000000);
    EXPECT_EQ(Actor().plus[1], 999999);
    EXPECT_EQ(animations.played.back(), "13 1") << "the increase animation";
    const std::vector<int> before = Actor().plus;
    // One past each end of the five stats; both must leave the list untouched rather than index
    // outside it.
    hero->AddSubPow(5, 1);
    hero->AddSubPow(-1, 1);
    EXPECT_EQ(Actor().plus, before) << "no such stat";
}

// The strike area takes in its left edge and leaves out its right one, so an enemy exactly between
// two columns is hit from one side only.
TEST_F(PlayerControllerTest, AMeleeStrikeHitsTheNextCellButNotHalfACellAside) {
    AddEnemy(1, {100, 0, 0, 0, 0});
    AddEnemyEvent(1, 13, 1);
    // The map is 12 cells wide, so 25 is 2 x 12 + 1.
    Start(25);  // column 1, row 2
    hero->SetCurrentDir(eDir::UP);
    const core::Vec3 at = hero->Position();
    struct Case {
        core::Vec3 enemy;
        bool hit;
    };
    const Case cases[] = {
        {{at.x, at.y + 1, 0}, true},          // the next cell up
        {{at.x + 0.5f, at.y + 1, 0}, false},  // its right edge is excluded
        {{at.x - 0.5f, at.y + 1, 0}, true},   // its left edge is included
        {{at.x, at.y - 1, 0}, false},         // behind
    };
    for (const auto& c : cases) {
        EnemyController& e = EnemyAt(c.enemy);
        e.FullHp();
        // No frame passes between the cases, so the sword's cool-down of 30 frames would otherwise
        // swallow the second strike.
        hero->CD = 0;
        hero->Fire();
        EXPECT_EQ(e.Hp() < e.MaxHp(), c.hit) << c.enemy.x - at.x << "," << c.enemy.y - at.y;
    }
    EXPECT_EQ(animations.played.back(), "23 1") << "the upward strike";
}

// The cool-down is a number of frames, not a time. If it were a fixed half second, 30 frames at
// the lower rate would give two strikes instead of one.
TEST_F(PlayerControllerTest, TheCoolDownCountsFramesAtTheCurrentRate) {
    Start();
    EXPECT_EQ(HoldFire(60), 2) << "30 frames at 60 frames a second";
    UseFrameRate(30);
    // One frame runs at the new rate first, and clearing CD afterwards starts the count with a
    // ready weapon.
    Frame();
    hero->CD = 0;
    EXPECT_EQ(HoldFire(30), 1) << "30 frames at 30 frames a second";
}

// Ammunition is the goods entry named by slot 8 of the bullet's record, and each shot spends from
// it.
TEST_F(PlayerControllerTest, TheLastArrowFiresAndThenTheEmptySoundPlays) {
    Start();
    Equip(0, kBow);
    save->AddCheck(0, kArrowGoods, 1);
    hero->Fire();
    ASSERT_EQ(bullets.shots.size(), 1u);
    EXPECT_EQ(bullets.shots[0].bullet, kArrow);
    EXPECT_EQ(save->GetSave(0, kArrowGoods), nullptr) << "the entry leaves with the last one";
    EXPECT_EQ(sound.calls.back(), "effect twang");
    // The bow needs 10 frames to cool down. Waiting 20 makes the missing arrow the reason for the
    // second shot failing.
    Frames(20);
    hero->Fire();
    EXPECT_EQ(bullets.shots.size(), 1u);
    EXPECT_EQ(sound.calls.back(), "effect click");
}

// Four bullets within 25 degrees either side are spaced by 50 / 3 cut to 16, which gives 25, 9, -7
// and -23 around the facing angle 0.
TEST_F(PlayerControllerTest, AFanOfBulletsAndAnAimedShot) {
    AddEnemy(1, {100, 0, 0, 0, 0});
    AddEnemyEvent(1, 5, 1);
    Start(0);
    Equip(0, kBow);
    BulletModel& arrow = (*SingleData::bullets)[0];
    arrow.para[1] = 4;
    arrow.para[5] = 25;
    arrow.para[8] = -1;  // no ammunition needed
    hero->SetCurrentDir(eDir::RIGHT);
    Enemy().SetPos({40, 40, 0});  // far away
    hero->Fire();
    std::vector<float> angles;
    for (const auto& s : bullets.shots) angles.push_back(s.degrees);
    EXPECT_EQ(angles, (std::vector<float>{25, 9, -7, -23}));
    EXPECT_EQ(bullets.shots[0].owner, static_cast<ICombat*>(hero));

    // Aiming at the nearest foe within 9 cells: one straight down-right of the hero.
    (*SingleData::weapons)[1].parm[7] = 1;
    // One bullet ignores the spread, so its angle is the aim itself. The enemy is 3 across and 3
    // down, about 4.2 cells off and inside the range, which makes -45 degrees.
    arrow.para[1] = 1;
    const core::Vec3 at = hero->Position();
    Enemy().SetPos({at.x + 3, at.y - 3, 0});
    bullets.shots.clear();
    hero->CD = 0;
    hero->Fire();
    ASSERT_EQ(bullets.shots.size(), 1u);
    EXPECT_NEAR(bullets.shots[0].degrees, -45, 1e-3);
}

// The cool-down belongs to the weapon: it starts once a real weapon is fired, even if its bullet
// cannot be made, and stays at 0 without a weapon.
TEST_F(PlayerControllerTest, AMissingWeaponOrBulletFiresNothing) {
    Start();
    struct Case {
        const char* what;
        int weapon, bullet;
        const char* path;
        bool coolDownStarts;
    };
    const Case cases[] = {
        {"no weapon", -1, kArrow, "arrow", false},
        {"a weapon id naming nothing", 55, kArrow, "arrow", false},
        {"a bullet id naming nothing", kBow, 66, "arrow", true},
        {"a bullet without an image", kBow, kArrow, "", true},
    };
    for (const auto& c : cases) {
        Equip(0, c.weapon);
        (*SingleData::weapons)[1].parm[6] = c.bullet;
        (*SingleData::bullets)[0].path = c.path;
        (*SingleData::bullets)[0].para[8] = -1;
        hero->CD = 0;
        Frame();
        hero->Fire();
        EXPECT_TRUE(bullets.shots.empty()) << c.what;
        EXPECT_EQ(hero->CD > 0, c.coolDownStarts) << c.what;
    }
}

// The count comes from data, so it is capped per shot rather than trusted.
TEST_F(PlayerControllerTest, AShotOfAHugeCountIsBounded) {
    Start();
    Equip(0, kBow);
    BulletModel& arrow = (*SingleData::bullets)[0];
    arrow.para[1] = 1000000;
    arrow.para[5] = 180;
    arrow.para[8] = -1;
    hero->Fire();
    EXPECT_EQ(bullets.shots.size(), static_cast<std::size_t>(RoleController::kMaxBulletsPerShot));
}

TEST_F(PlayerControllerTest, BulletsSeeTheBoxOfTheFrameShown) {
    Start(25);
    const core::Vec3 at = hero->Position();
    const auto box = hero->SpriteBounds();
    ASSERT_TRUE(box.has_value());
    // A 128 x 192 sheet gives 32 x 48 frames: one cell wide, one and a half high,
    // standing on its pivot (0.5, 0.2).
    EXPECT_FLOAT_EQ(box->x, at.x - 0.5f);
    // The pivot is 0.2 of the frame's height above its bottom, and 0.2 x 1.5 is 0.3.
    EXPECT_FLOAT_EQ(box->y, at.y - 0.3f);
    EXPECT_FLOAT_EQ(box->width, 1);
    EXPECT_FLOAT_EQ(box->height, 1.5f);
    hero->SetSprite(std::nullopt);
    EXPECT_FALSE(hero->SpriteBounds().has_value());
}

// An id that names no record clears the hero's save data, and the HUD shows 1 of 1 HP instead of 0
// of 0. Later calls on the hero must cope with having no data.
TEST_F(PlayerControllerTest, AnUnknownHeroLeavesAnEmptyHud) {
    Start();
    ASSERT_TRUE(hero->Active());
    hero->ChangeModel(77);
    EXPECT_FALSE(hero->Active()) << "the graphic goes";
    EXPECT_EQ(SingleData::actor, nullptr);
    EXPECT_EQ(fighterHud.name, "");
    EXPECT_EQ(fighterHud.level, 0);
    EXPECT_EQ(fighterHud.hp, 1);
    EXPECT_EQ(fighterHud.maximum, 1);
    const std::size_t calls = hud.calls.size();
    hero->AddExp(50);
    hero->AddSubHp(-5000);  // ignored without a hero record: no number, no ending
    EXPECT_EQ(hud.calls.size(), calls);
    EXPECT_TRUE(fighterHud.numbers.empty());
}

// Adds nothing to the interface; the test sets its dir field by hand, as a device would.
class StickInput : public IDeviceInput {};

TEST_F(PlayerControllerTest, HoldingTheStickWalksCellAfterCell) {
    Start(0);
    StickInput stick;
    hero->RegisterInput(&stick);
    stick.dir = InputType::RIGHT;
    Frames(60);  // one second at the hero's speed
    stick.dir = InputType::NONE;
    // Releasing the stick and waiting lets a step already begun reach its cell before the position
    // is checked.
    Frames(60);
    // The hero starts in cell 0 of the top row, so the index equals the columns walked in one
    // second.
    EXPECT_EQ(SingleData::mapdata->GetIndex(hero->Position()), static_cast<int>(hero->MoveSpeed()));
    EXPECT_EQ(hero->Facing(), eDir::RIGHT);
    stick.dir = InputType::DOWN;
    Frames(30);
    // The stick is a local variable, while the hero lives until TearDown, so he must let go of the
    // pointer before the test returns.
    hero->RegisterInput(nullptr);
    Frames(60);
    EXPECT_EQ(hero->Facing(), eDir::DOWN);
    EXPECT_GT(SingleData::mapdata->GetIndex(hero->Position()), map.Width) << "it went down a row";
}

}  // namespace
}  // namespace fighters
