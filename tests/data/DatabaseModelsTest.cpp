/*
 * Looks at what the database records work out or repair themselves: a career's experience curve,
 * lists too short to be used, and the text line that describes an enemy's behaviour. The curve and
 * the repairs need nothing but the record. The behaviour lines also read the switch names in
 * SingleData, which the whole process shares, so that test runs on DataFixture and has them
 * cleared afterwards.
 */
#include "data/DatabaseModels.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/EventConst.h"

namespace {

TEST(CareerModel, ExpForLevelFollowsTheSinglePrecisionCurve) {
    const std::vector<int> defaults = {10, 10, 10};
    struct Case {
        int level;
        int exp;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 10}, Case{3, 38}, Case{10, 1400}, Case{99, 287815}}) {
        EXPECT_EQ(CareerModel::ExpForLevel(defaults, c.level), c.exp) << "level " << c.level;
    }
    // Level 1 is 0 whatever the parameters; levels below it and a zero
    // divisor give 0 instead of a division by zero.
    EXPECT_EQ(CareerModel::ExpForLevel({50, 50, 50}, 1), 0);
    EXPECT_EQ(CareerModel::ExpForLevel({10, 10, 10}, 0), 0);
    EXPECT_EQ(CareerModel::ExpForLevel({10, 10, 10}, -3), 0);
    EXPECT_EQ(CareerModel::ExpForLevel({10, 10, 0}, 5), 0);
    // A short parameter list counts as the defaults where it lacks values.
    EXPECT_EQ(CareerModel::ExpForLevel({10}, 10), 1400);
}

TEST(CareerModel, ExpForLevelRoundsHalvesToEven) {
    // Curves whose single-precision value ends in exactly one half.
    struct Case {
        std::vector<int> exps;
        int level;
        int exp;
    };
    // Both directions are needed: 31494.5 goes down to 31494 and 54517.5 goes up to 54518.
    // Rounding halves upwards would give 31495 for the first, and cutting the fraction off would
    // give 54517 for the last.
    for (const Case& c : {Case{{1, 0, 16}, 95, 31494},     // 31494.5
                          Case{{1, 0, 24}, 39, 5670},      // 5669.5
                          Case{{1, 0, 53}, 75, 33766},     // 33766.5
                          Case{{1, 0, 48}, 94, 54518}}) {  // 54517.5
        EXPECT_EQ(CareerModel::ExpForLevel(c.exps, c.level), c.exp) << "level " << c.level;
    }
}

TEST(DatabaseRepairs, CompleteShortRecordsAndLeaveCompleteOnesAlone) {
    RoleModel role;
    role.CheckData();
    ASSERT_EQ(role.equips.size(), 5u);
    for (const auto& slot : role.equips) {
        EXPECT_EQ(slot.freeze, 0);
        EXPECT_EQ(slot.id, -1);
    }
    RoleModel three;
    // Three slots are a short list but not an empty one, and they are not topped up to five.
    three.equips.resize(3);
    three.CheckData();
    EXPECT_EQ(three.equips.size(), 3u);

    CareerModel career;
    // One row short of five, so the table is replaced, not extended: the 7s are lost and all five
    // rows come back filled with 1. The two exps give way to the three defaults in the same
    // manner.
    career.param = std::vector<std::vector<int>>(4, std::vector<int>(99, 7));
    career.exps = {20, 30};
    career.CheckData();
    ASSERT_EQ(career.param.size(), 5u);
    for (const auto& row : career.param) EXPECT_EQ(row, std::vector<int>(99, 1));
    EXPECT_EQ(career.exps, (std::vector<int>{10, 10, 10}));

    WeaponModel weapon;
    // Twelve values are one short of 13. The list is swapped for the defaults and none of the 4s
    // survive, whereas the list of 13 below is left as it is.
    weapon.parm = std::vector<int>(12, 4);
    weapon.CheckData();
    EXPECT_EQ(weapon.parm, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}));
    WeaponModel full;
    full.parm = std::vector<int>(13, 4);
    full.CheckData();
    EXPECT_EQ(full.parm, std::vector<int>(13, 4));

    ArmorModel armor;
    EXPECT_EQ(armor.part, 1);
    armor.CheckDate();
    EXPECT_EQ(armor.parm, (std::vector<int>{1, 0, 0, 0, 0}));

    EnemyModel enemy;
    EXPECT_EQ(enemy.camp, 1);
    // One value short of five, so these are replaced as well, not padded. The drop list starts
    // empty and gets two entries that name no item.
    enemy.parm = {5, 5, 5, 5};
    enemy.CheckData();
    ASSERT_EQ(enemy.dropItems.size(), 2u);
    EXPECT_EQ(enemy.dropItems[0].kind, 0);
    EXPECT_EQ(enemy.dropItems[0].id, -1);
    EXPECT_EQ(enemy.dropItems[0].denominator, 1);
    EXPECT_EQ(enemy.parm, (std::vector<int>{1, 0, 0, 0, 0}));

    AnimationModel animation;
    animation.CheckDate();
    ASSERT_EQ(animation.frames.size(), 1u);
    EXPECT_TRUE(animation.frames[0].empty());

    BulletModel bullet;
    // Here the given values stay: 2 and 3 keep their places and positions 2 to 8 are filled in
    // behind them. Once the list is cleared there is nothing to keep, and the result equals
    // DefaultPara.
    bullet.para = {2, 3};
    bullet.CheckData();
    EXPECT_EQ(bullet.para, (std::vector<int>{2, 3, 5, 5, 0, 0, -1, 0, -1}));
    bullet.para.clear();
    bullet.CheckData();
    EXPECT_EQ(bullet.para, BulletModel::DefaultPara());
}

class EnemyBehaviour : public DataFixture {};

TEST_F(EnemyBehaviour, LinesByConditionKind) {
    SingleData::switches =
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"door", "gate"});
    EnemyModel enemy;
    // In each row index 0 picks the action, index 1 the kind of condition and index 2 the number
    // written in front; the values from index 4 on belong to the condition. So {2, 1, 50, 10, 30,
    // ...} reads as 50, action 2, HP below 30 %. Index 3 does not appear in the text.
    enemy.behave = {
        {2, 0, 40, 10, 0, 0, 0, 0},   // no condition
        {2, 1, 50, 10, 30, 0, 0, 0},  // HP below 30 %
        {3, 2, 20, 5, 1, 2, 3, 4},    // range
        {1, 3, 10, 5, 1, 0, 0, 0},    // switch 1
        {1, 4, 10, 5, 0, 0, 0, 0},    // unknown kind
        {1, 3, 10, 5, 9, 0, 0, 0},    // a switch the list lacks
        {2},                          // a damaged short entry
    };
    EXPECT_EQ(enemy.BehaveName(0), "40攻击 无条件");
    EXPECT_EQ(enemy.BehaveName(1), "50攻击 血量30%以下");
    EXPECT_EQ(enemy.BehaveName(2), "20远离 范围[1,2,3,4]");
    // Switch numbers count from 0, so 1 names the second entry, gate.
    EXPECT_EQ(enemy.BehaveName(3), "10啥也不做 开关[gate]");
    // An unknown kind empties the whole line, while a switch missing from the list only leaves the
    // brackets empty.
    EXPECT_EQ(enemy.BehaveName(4), "");
    EXPECT_EQ(enemy.BehaveName(5), "10啥也不做 开关[]");
    // Values the entry lacks count as 0, so {2} reads as action 2 with the number 0 and no
    // condition.
    EXPECT_EQ(enemy.BehaveName(6), "0攻击 无条件");
    // Seven entries have the indexes 0 to 6, so 7 and -1 lie just outside and give an empty text.
    EXPECT_EQ(enemy.BehaveName(7), "");
    EXPECT_EQ(enemy.BehaveName(-1), "");
}

}  // namespace
