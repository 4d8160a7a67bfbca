/*
 * Checks how attack, defence and weapon variance become a damage number. MakeDamageValue runs over
 * fixed stat pairs, while ApplyVariance is called directly to see the spread alone. Each test
 * seeds its own generator, so test order does not change the draws.
 */
#include "runtime/actors/Combat.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/Random.h"

namespace {

struct Stats : FighterValues {
    int attack = 0, defence = 0;
    const WeaponModel* weapon = nullptr;
    int Hp() const override { return 10; }
    int MaxHp() const override { return 10; }
    int Attack() const override { return attack; }
    int Defence() const override { return defence; }
    int Agility() const override { return 0; }
    int Luck() const override { return 0; }
    int Camp() const override { return 0; }
    const WeaponModel* Weapon() const override { return weapon; }
    void AddSubHp(int) override {}
    void FullHp() override {}
};

// Writes slot 10 of the parameter list in place, which relies on a default WeaponModel already
// having at least 11 entries.
WeaponModel WithVariance(int percent) {
    WeaponModel w;
    w.parm[10] = percent;
    return w;
}

struct DamageCase {
    int att, def, variance, damage;
};

TEST(CombatTest, DamageIsFourAttackLessTwoDefenceAndNeverNegative) {
    // 10 against 5 gives 4 * 10 - 2 * 5 = 30; 1 against 10 gives 4 - 20 = -16, which is raised to
    // 1.
    const DamageCase cases[] = {
        {10, 5, 0, 30},            // the plain formula
        {1, 10, 0, 1},             // a negative base always hurts by 1
        {1, 10, 50, 1},            // ... whatever the variance
        {5, 10, 0, 0},             // exactly 0 stays 0
        {5, 10, 90, 0},            // a base of 0 has no spread
        {INT_MAX, 0, 0, INT_MAX},  // a huge attack saturates instead of wrapping
        {0, INT_MAX, 0, 1},
    };
    engine::Random random(1);
    for (const auto& c : cases) {
        Stats attacker, target;
        // The attacker keeps only a pointer, so the weapon must outlive the call below.
        const WeaponModel weapon = WithVariance(c.variance);
        attacker.attack = c.att;
        attacker.weapon = &weapon;
        target.defence = c.def;
        EXPECT_EQ(Combat::MakeDamageValue(target, attacker, random), c.damage)
            << c.att << " against " << c.def << " at " << c.variance << "%";
    }
}

TEST(CombatTest, TenPercentOfThirtySpreadsOverTwentySevenToThirtyThree) {
    engine::Random random(42);
    bool seen[7] = {};
    for (int i = 0; i < 2000; ++i) {
        const int d = Combat::ApplyVariance(30, 10, random);
        // ASSERT rather than EXPECT ends the test before an out-of-range draw could index outside
        // seen.
        ASSERT_GE(d, 27);
        ASSERT_LE(d, 33);
        seen[d - 27] = true;
    }
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(seen[k]) << "never drew " << 27 + k;
}

TEST(CombatTest, AWeaponWithAShortParameterListHasNoVariance) {
    engine::Random random(3);
    WeaponModel weapon;
    // Two entries leave no slot 10 to read, so the damage must stay at 4 * 10 - 0 = 40.
    weapon.parm = {0, 0};
    Stats attacker, target;
    attacker.attack = 10;
    attacker.weapon = &weapon;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Combat::MakeDamageValue(target, attacker, random), 40);
}

TEST(CombatTest, AVarianceTooLargeForTheDrawStaysInRange) {
    engine::Random random(5);
    const int d = Combat::ApplyVariance(INT_MAX, 1000, random);
    EXPECT_GE(d, 0);
}

}  // namespace
