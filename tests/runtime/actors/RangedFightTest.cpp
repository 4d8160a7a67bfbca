// The hero's shots through the real bullet pool: a bullet fired by the hero flies
// to an enemy, hurts it with the hero's stats, and a defeat pays the hero.
#include <gtest/gtest.h>

#include "runtime/actors/FighterFixture.h"
#include "runtime/effects/BulletPool.h"

namespace fighters {
namespace {

class RangedFightTest : public FighterTest {
  protected:
    // The hero fires through the program's pool, whose bullets meet this map's fighters.
    void UsePool() {
        world.bullets = &BulletPool::Inst();
        hero->SetWorld(world);
        BulletPool::Inst().SetWorld(evm.get());
    }
    void TearDown() override {
        BulletPool::DisposeInst();
        FighterTest::TearDown();
    }
};

TEST_F(RangedFightTest, AShotFromTheHeroHurtsTheEnemyItReachesAndADefeatPays) {
    EnemyModel& record = AddEnemy(1, {30, 0, 0, 0, 0});
    record.exp = 3;
    record.gold = 11;
    AddEnemyEvent(1, 4, 1);  // four cells to the right of the hero
    Start(0);
    UsePool();
    Equip(0, kBow);
    BulletModel& arrow = (*SingleData::bullets)[0];
    arrow.para[2] = 100;  // lifetime
    arrow.para[3] = 10;   // half a cell a frame
    arrow.para[8] = -1;   // no ammunition
    hero->SetCurrentDir(eDir::RIGHT);
    // Hero attack 20 against defence 0: 80 a hit, more than the enemy's 30 HP.
    hero->Fire();
    for (int f = 0; f < 20 && !Enemy().IsDead(); ++f) Frame();
    EXPECT_TRUE(Enemy().IsDead());
    EXPECT_EQ(fighterHud.numbers.front(), "-80 loss");
    EXPECT_EQ(save->gold, 11);
    EXPECT_EQ(SingleData::actor->level, 1) << "3 experience from level 0";
    EXPECT_EQ(evm->SelfSwitches(1) & (1 << 3), 1 << 3);
}

TEST_F(RangedFightTest, AShotPassesFightersOfItsOwnCamp) {
    AddEnemy(1, {30, 0, 0, 0, 0}, 0);  // on the hero's side
    AddEnemyEvent(1, 2, 1);
    Start(0);
    UsePool();
    Equip(0, kBow);
    BulletModel& arrow = (*SingleData::bullets)[0];
    arrow.para[2] = 40;
    arrow.para[3] = 10;
    arrow.para[8] = -1;
    hero->SetCurrentDir(eDir::RIGHT);
    hero->Fire();
    ASSERT_EQ(BulletPool::Inst().Count(kArrow), 2) << "the template and the bullet in flight";
    Frames(30);
    EXPECT_EQ(Enemy().Hp(), 30);
    EXPECT_TRUE(fighterHud.numbers.empty());
}

}  // namespace
}  // namespace fighters
