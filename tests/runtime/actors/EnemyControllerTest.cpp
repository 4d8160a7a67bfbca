/*
 * Runs enemies on a map and checks their HP, death, rewards, behaviour conditions and HP bar. A
 * test first registers enemy records, then places events that name a record by number, and only
 * then calls Start, which brings the enemies to life. After that the tests either call the
 * controller directly or let frames pass so that it acts by itself. Death is shared with the save
 * through a self switch bit, so the tests look at it from both sides.
 */
#include "runtime/actors/EnemyController.h"

#include <gtest/gtest.h>

#include "data/Config.h"
#include "runtime/actors/FighterFixture.h"

namespace fighters {
namespace {

constexpr int kSelfSwitchD = 1 << 3;

class EnemyControllerTest : public FighterTest {
  protected:
    // A fighter standing next to the enemy that strikes it with the sword.
    EnemyController& Striker(int k) {
        EnemyController& s = Enemy(k);
        // Y grows upward, so the striker stands one cell above Enemy(0) and has to face down to
        // reach it.
        s.SetPos(Enemy(0).Position() + core::Vec3{0, 1, 0});
        s.SetCurrentDir(eDir::DOWN);
        return s;
    }
    int potions_ = 0;
    rt::FakeHpBar& Bar(int k = 0) {
        // The cast is unchecked and the result is dereferenced, so this helper must not be used on
        // an enemy without a bar.
        return *static_cast<rt::FakeHpBar*>(const_cast<HpBar*>(Enemy(k).Bar()));
    }
};

TEST_F(EnemyControllerTest, DeathTurnsOnSelfSwitchDAndFullHpRevives) {
    AddEnemy(1, {20, 0, 0, 0, 0});
    AddEnemyEvent(4, 13, 1);
    Start();
    EnemyController& e = Enemy();
    e.AddSubHp(-5);
    EXPECT_EQ(e.Hp(), 15);
    EXPECT_FLOAT_EQ(Bar().value, 75);
    EXPECT_EQ(fighterHud.numbers.back(), "-5 loss");
    e.AddSubHp(-100);
    EXPECT_EQ(e.Hp(), 0);
    EXPECT_TRUE(e.IsDead());
    EXPECT_FALSE(Bar().visible);
    EXPECT_EQ(SelfSwitches(4) & kSelfSwitchD, kSelfSwitchD);
    e.AddSubHp(-1);
    EXPECT_EQ(fighterHud.numbers.size(), 2u) << "a dead enemy takes nothing";
    e.FullHp();
    EXPECT_FALSE(e.IsDead());
    EXPECT_EQ(e.Hp(), 20);
    EXPECT_TRUE(Bar().visible);
    EXPECT_FLOAT_EQ(Bar().value, 100);
    EXPECT_EQ(SelfSwitches(4) & kSelfSwitchD, 0);
}

TEST_F(EnemyControllerTest, AnEnemyWithNoMaximumHpStartsWithOneAndShowsAnEmptyBar) {
    AddEnemy(1, {0, 0, 0, 0, 0});
    AddEnemyEvent(1, 13, 1);
    Start();
    EXPECT_EQ(Enemy().Hp(), 1);
    EXPECT_FLOAT_EQ(Enemy().HpPercent(), 0);
    EXPECT_FLOAT_EQ(Bar().value, 0);
}

TEST_F(EnemyControllerTest, TheBarLookFollowsTheCampAndAStrangeCampLooksLikeCampOne) {
    const int camps[] = {0, 1, 2, 3, -1};
    for (int k = 0; k < 5; ++k) {
        AddEnemy(k + 1, {10, 0, 0, 0, 0}, camps[k]);
        AddEnemyEvent(k + 1, k, k + 1);
    }
    Start(50);
    const std::string expected[] = {Config::url[0], Config::url[1], Config::url[2], Config::url[1],
                                    Config::url[1]};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Bar(k).fill, expected[k]) << "camp " << camps[k];
}

TEST_F(EnemyControllerTest, ATagNamingNoRecordIsADeadEnemyWithoutABar) {
    AddEnemyEvent(1, 13, 42);
    Start();
    EXPECT_TRUE(Enemy().IsDead());
    // Asked of the enemy directly, since the Bar helper would dereference the null pointer.
    EXPECT_EQ(Enemy().Bar(), nullptr);
    Enemy().FullHp();
    Enemy().AddSubHp(-1);
    EXPECT_TRUE(Enemy().IsDead());
}

TEST_F(EnemyControllerTest, RewardsGoToTheHerosSideOnly) {
    SingleData::system->nlist[4] = "Gold";
    struct Case {
        const char* what;
        int strikerCamp;  // -1: the hero strikes
        bool paid;
    };
    const Case cases[] = {
        {"the hero", -1, true},
        {"an enemy of the hero's camp", 0, true},
        {"an enemy of camp 2", 2, false},
    };
    AddEnemy(1, {1, 0, 0, 0, 0});
    AddEnemy(2, {10, 50, 0, 0, 0}, 0);
    AddEnemy(3, {10, 50, 0, 0, 0}, 2);
    (*SingleData::enemys)[0].gold = 30;
    (*SingleData::enemys)[0].exp = 4;
    (*SingleData::enemys)[1].weaponid = kSword;
    (*SingleData::enemys)[2].weaponid = kSword;
    AddEnemyEvent(1, 25, 1);
    AddEnemyEvent(2, 70, 2);
    AddEnemyEvent(3, 80, 3);
    Start(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round left the enemy dead, so it is revived before the next striker, and
        // the totals below are cleared so that each round shows only its own reward.
        Enemy(0).FullHp();
        save->gold = 0;
        SingleData::actor->exp = 0;
        SingleData::actor->level = 0;
        fighterHud.toasts.clear();
        if (c.strikerCamp < 0) {
            hero->SetPos(Enemy(0).Position() + core::Vec3{0, 1, 0});
            hero->SetCurrentDir(eDir::DOWN);
            hero->CD = 0;
            hero->Fire();
        } else {
            // Camp 0 belongs to the second enemy and camp 2 to the third, at indexes 1 and 2.
            EnemyController& s = Striker(c.strikerCamp == 0 ? 1 : 2);
            s.CD = 0;
            s.Fire();
        }
        ASSERT_TRUE(Enemy(0).IsDead());
        EXPECT_EQ(save->gold, c.paid ? 30 : 0);
        // Either value counts as payment, so the check holds even if experience is converted into
        // a level.
        EXPECT_EQ(SingleData::actor->exp > 0 || SingleData::actor->level > 0, c.paid);
        EXPECT_EQ(fighterHud.toasts,
                  c.paid ? std::vector<std::string>{"Gold:30 Exp:4"} : std::vector<std::string>{});
    }
}

TEST_F(EnemyControllerTest, ADropOfOneInFourComesAboutAQuarterOfTheTime) {
    EnemyModel& record = AddEnemy(1, {1, 0, 0, 0, 0});
    DropModel drop;
    drop.kind = 1;  // goods
    drop.id = kPotion;
    drop.denominator = 4;
    // A denominator of 1 drops on each defeat and 0 never does, so the third entry must not add
    // potions to those of the first.
    record.dropItems = {drop, DropModel{1, 999, 1}, DropModel{1, kPotion, 0}};
    AddEnemyEvent(1, 13, 1);
    Start();
    constexpr int kDefeats = 800;
    for (int i = 0; i < kDefeats; ++i) {
        // Taking the potion away first means that a potion found after the call came from this
        // defeat.
        save->RemoveSave(0, kPotion);
        Enemy().PlayerGetStuff();
        if (save->GetSave(0, kPotion)) ++potions_;
    }
    // 800 / 4 = 200 drops are expected, with 40 either way allowed for chance.
    EXPECT_NEAR(potions_, kDefeats / 4, kDefeats / 20);
    EXPECT_EQ(std::count(fighterHud.toasts.begin(), fighterHud.toasts.end(), "Potion *1"),
              potions_);
    ASSERT_NE(save->GetSave(0, 999), nullptr) << "an unknown item is still counted";
    // Unlike the potion, item 999 is not removed between defeats, so its count adds up to 800.
    EXPECT_EQ(save->GetSave(0, 999)->count, kDefeats) << "a sure drop every time";
}

TEST_F(EnemyControllerTest, ASavedSelfSwitchDLoadsTheEnemyDead) {
    AddEnemy(1, {10, 0, 0, 0, 0});
    AddEnemyEvent(6, 13, 1);
    // The bit has to be in the save before Start places the enemy.
    save->GetEvent(1, 6).indepenes = kSelfSwitchD;
    Start();
    EXPECT_TRUE(Enemy().IsDead());
}

TEST_F(EnemyControllerTest, ConditionsOfHpRangeAndSwitch) {
    EnemyModel& record = AddEnemy(1, {10, 0, 0, 0, 0});
    record.behave = {};
    AddEnemyEvent(1, 13, 1);  // column 1, row 1
    Start(15);                // column 3, row 1: two cells to the right
    EnemyController& e = Enemy();
    // The range conditions look along the facing, so the enemy has to face the hero on its right.
    e.SetCurrentDir(eDir::RIGHT);
    e.AddSubHp(-6);  // 40 %
    save->switches[3] = 1;
    struct Case {
        std::vector<int> behave;
        bool holds;
        bool targets;
    };
    // In a full row the second number picks the condition and the values from the fifth on are its
    // parameters. At 4 of 10 HP, 40 < 50 holds and 40 < 30 does not; a last value of 1 turns the
    // comparison round, so 40 > 30 holds.
    const Case cases[] = {
        {{2, 0, 5, 0}, true, false},
        {{2, 1, 5, 0, 50, 0}, true, false},        // HP below 50 %
        {{2, 1, 5, 0, 30, 0}, false, false},       // not below 30 %
        {{2, 1, 5, 0, 30, 1}, true, false},        // above 30 %
        {{2, 2, 5, 0, 1, 0, 2, 1}, true, true},    // the hero two cells ahead
        {{2, 2, 5, 0, 3, 0, 2, 1}, false, false},  // the sight starts past him
        {{2, 2, 5, 0, 1, 0}, false, false},        // a range without its size
        {{2, 3, 5, 0, 3}, true, false},            // switch 3 is on
        {{2, 3, 5, 0, 4}, false, false},
        {{2, 3, 5, 0, 400}, false, false},  // no such switch
        {{2, 3, 5, 0}, false, false},       // no switch given
        {{2, 9, 5, 0}, false, false},       // an unknown condition
        {{2}, true, false},                 // a short behaviour is unconditional
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a target found by an earlier row cannot pass for one found by
        // this row.
        RoleController* target = nullptr;
        EXPECT_EQ(e.Condation(c.behave, target), c.holds) << testing::PrintToString(c.behave);
        EXPECT_EQ(target == hero, c.targets) << testing::PrintToString(c.behave);
    }
}

TEST_F(EnemyControllerTest, AnAttackingEnemyStrikesTheHeroNextToIt) {
    EnemyModel& record = AddEnemy(1, {10, 40, 0, 0, 0});
    record.weaponid = kSword;
    record.behave = {{EnemyController::kFaceTarget, 0, 5, 0}, {EnemyController::kAttack, 0, 5, 1}};
    AddEnemyEvent(1, 13, 1);
    // Cells are numbered row by row, 12 to a row: 13 + 12 = 25 is the same column one row down.
    Start(25);  // right below the enemy
    SingleData::actor->hp = 1000;
    SingleData::actor->plus[0] = 990;
    Frames(600);
    EXPECT_LT(SingleData::actor->hp, 1000);
    EXPECT_EQ(Enemy().Facing(), eDir::DOWN);
}

TEST_F(EnemyControllerTest, StepAwayWithNoFoeNearDoesNotMove) {
    EnemyModel& record = AddEnemy(1, {10, 0, 0, 0, 0});
    record.behave = {{EnemyController::kStepAway, 0, 5, 10}};
    AddEnemyEvent(1, 13, 1);
    Start(0);
    hero->SetPos({100, -100, 0});  // more than 20 cells away
    const core::Vec3 start = Enemy().Position();
    Frames(300);
    EXPECT_EQ(Enemy().Position(), start);
    // With the hero near it, it steps away from him.
    hero->SetPos(start + core::Vec3{1, 0, 0});
    Frames(300);
    // The hero stands one unit to the right, so moving away lowers x.
    EXPECT_LT(Enemy().Position().x, start.x);
}

TEST_F(EnemyControllerTest, TheBarFollowsTheEnemyAboveItsHead) {
    AddEnemy(1, {10, 0, 0, 0, 0});
    AddEnemyEvent(1, 13, 1);
    Start();
    Frame();
    const core::Vec2 at = fighterHud.GetHpPos(Enemy().Position());
    EXPECT_FLOAT_EQ(Bar().position.x, at.x - Bar().Width() / 2);
    EXPECT_FLOAT_EQ(Bar().position.y, at.y - 100);
}

TEST_F(EnemyControllerTest, TheBarLeavesThePanelWithTheEnemy) {
    AddEnemy(1, {10, 0, 0, 0, 0});
    AddEnemyEvent(1, 13, 1);
    Start();
    // The flag lives in the test and not in the bar, so it can still be read once the bar is gone.
    bool removed = false;
    Bar().removed = &removed;
    evm->LoadScene(std::make_shared<MapInfoModel>(MapInfoModel{4, 4, 0, 2, "", ""}), save);
    Frame();  // destroyed objects go at the end of the frame
    EXPECT_TRUE(removed);
}

}  // namespace
}  // namespace fighters
