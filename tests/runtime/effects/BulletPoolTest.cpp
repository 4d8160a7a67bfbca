/*
 * Flies bullets over a small map and checks their movement, their hits, what ends them and how the
 * pool reuses them. A bullet is taken from the pool, placed, turned and fired; stepping the scene
 * then moves it and lets it look for walls and for fighters in the event manager's enemy list. The
 * fighters are simple boxes that count their hits, so expected positions and hit frames can be
 * worked out by hand. The pool is a single shared instance, and teardown disposes of it before the
 * game fixture goes.
 */
#include "runtime/effects/BulletPool.h"

#include <cmath>

#include "engine/Scene.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/effects/PooledEffects.h"

namespace rt {
namespace {

// A fighter whose box, camp and life the test sets, counting the hits it takes.
class TestFighter : public FakeActor, public ICombat {
  public:
    TestFighter(int side, core::Rect box) : camp(side), box_(box) {}
    // The actor is its own combat side, so a bullet that finds it in the enemy list reaches Hurt
    // through this.
    ICombat* Combat() override { return this; }
    int Camp() const override { return camp; }
    bool IsDead() const override { return dead; }
    std::optional<core::Rect> SpriteBounds() const override {
        // A fighter without a graphic has no bounds at all, which is different from an empty box.
        if (!graphic) return std::nullopt;
        return box_;
    }
    // Hits are counted but take no life, so a fighter stays a valid target until the test sets
    // dead. A limit of one hit must therefore come from the bullet.
    void Hurt(ICombat& attacker) override {
        ++hurts;
        lastAttacker = &attacker;
    }

    int camp;
    bool dead = false;
    bool graphic = true;
    int hurts = 0;
    ICombat* lastAttacker = nullptr;

  private:
    core::Rect box_;
};

// A box one unit high covering world x from x0 to x1 on the first map row.
core::Rect Across(float x0, float x1) {
    // The rectangle starts at its lower left corner: Across(2, 3) is {2, -1, 1, 1}, covering y -1
    // to 0.
    return {x0, -1, x1 - x0, 1};
}

class BulletPoolTest : public Game {
  protected:
    engine::Scene scene{nullptr};
    PooledEffects effects;
    // The shooter stands off the map and is not in the enemy list, so its own bullets cannot find
    // it.
    TestFighter shooter{0, Across(-5, -4)};
    // Held by pointer because the enemy list keeps raw addresses, which have to stay valid when
    // this vector grows.
    std::vector<std::unique_ptr<TestFighter>> fighters;

    void SetUp() override {
        Game::SetUp();
        RuntimePorts ports = Ports();
        ports.animations = &effects;
        // The manager is built again so that its animation port is the real pooled effects.
        evm = std::make_unique<EventManager>(ports, hero);
        evm->Init();
        maps.shown = std::make_shared<MapInfoModel>(map);
        // Bullets learn of the map and the fighters through this manager, so the link is made
        // after the new one exists.
        effects.SetWorld(evm.get());
    }
    void TearDown() override {
        // Bullets go while the manager and the map they fly over still exist.
        BulletPool::DisposeInst();
        Game::TearDown();
    }
    TestFighter& AddFighter(int camp, core::Rect box) {
        fighters.push_back(std::make_unique<TestFighter>(camp, box));
        evm->enemylist.push_back(fighters.back().get());
        return *fighters.back();
    }
    static BulletModel Record(int id, int lifetime, int speed, bool piercing = false) {
        BulletModel record;
        record.id = id;
        // The third number is the lifetime in frames, the fourth the speed and the eighth the
        // piercing flag; -1 in the seventh means no hit animation.
        record.para = {0, 1, lifetime, speed, 0, 0, -1, piercing ? 1 : 0, -1};
        return record;
    }
    // Position and turn are set before Fire, so the flight starts from the right place and in the
    // right direction.
    BulletSolid* FireFrom(const BulletModel& record, core::Vec3 from, float degrees) {
        BulletSolid* bullet = BulletPool::Inst().GetBullet(record);
        bullet->Object()->SetPosition(from);
        bullet->Object()->SetRotation(degrees);
        bullet->Fire(&shooter);
        return bullet;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // No time is set here, unlike in the animation tests: flight and lifetime count in
            // frames.
            scene.Update();
            scene.EndOfFrame();
        }
    }
    // A bullet is back in the pool when its object is inactive.
    static bool Free(const BulletSolid* bullet) { return !bullet->Object()->ActiveSelf(); }
};

TEST_F(BulletPoolTest, SpeedTenMovesHalfACellAFrameWhateverTheFrameTime) {
    BulletSolid* bullet = FireFrom(Record(1, 100, 10), {0.5f, -0.5f, 0}, 0);
    for (int frame = 1; frame <= 4; ++frame) {
        Step();
        const core::Vec3 at = bullet->Object()->Position();
        // Speed 10 adds 0.5 to x in a frame, so four frames lead from 0.5 to 2.5.
        EXPECT_FLOAT_EQ(at.x, 0.5f + 0.5f * frame) << "frame " << frame;
        EXPECT_FLOAT_EQ(at.y, -0.5f);
        EXPECT_FLOAT_EQ(at.z, BulletSolid::kDepth);
    }
}

TEST_F(BulletPoolTest, TheFlightDirectionIsRoundedToWholeCells) {
    struct Case {
        float degrees;
        core::Vec3 dir;
    };
    // Sine and cosine are rounded separately: 45 degrees gives 0.71 for both and so a diagonal,
    // while 10 gives 0.98 and 0.17 and so a straight flight. At 30 and 60 degrees the half has to
    // become 0.
    const Case cases[] = {{45, {1, 1, 0}},   {10, {1, 0, 0}}, {180, {-1, 0, 0}}, {90, {0, 1, 0}},
                          {-90, {0, -1, 0}}, {30, {1, 0, 0}}, {135, {-1, 1, 0}}, {60, {0, 1, 0}}};
    for (const Case& c : cases) {
        BulletSolid* bullet = FireFrom(Record(1, 100, 0), {4.5f, -4.5f, 0}, c.degrees);
        EXPECT_EQ(bullet->Dir().x, c.dir.x) << c.degrees << " degrees";
        EXPECT_EQ(bullet->Dir().y, c.dir.y) << c.degrees << " degrees";
    }
}

TEST_F(BulletPoolTest, ABulletLivesItsLifetimeInFramesThenComesBackToThePool) {
    // Speed 0 keeps the bullet away from walls and edges, so its lifetime alone can end it.
    BulletSolid* bullet = FireFrom(Record(1, 5, 0), {4.5f, -4.5f, 0}, 0);
    Step(4);
    EXPECT_FALSE(Free(bullet)) << "still within its five frames";
    // Seven frames have passed by now; the test leaves open in which of the last three the bullet
    // was freed.
    Step(3);
    EXPECT_TRUE(Free(bullet));
    EXPECT_FALSE(bullet->IsReady());
}

TEST_F(BulletPoolTest, APlainBulletHurtsTheFirstFighterItTouchesAndEnds) {
    TestFighter& target = AddFighter(1, Across(2, 3));
    BulletSolid* bullet = FireFrom(Record(1, 100, 10), {0.5f, -0.5f, 0}, 0);
    // The bullet goes from 0.5 to 1.0 and 1.5; the third step puts it at 2.0, exactly on the box's
    // left edge.
    Step(2);
    EXPECT_EQ(target.hurts, 0) << "at x 1.5 it has not reached the box";
    Step();
    EXPECT_EQ(target.hurts, 1) << "touching the box's edge counts";
    EXPECT_EQ(target.lastAttacker, &shooter);
    EXPECT_TRUE(Free(bullet));
    Step(3);
    EXPECT_EQ(target.hurts, 1);
}

TEST_F(BulletPoolTest, APiercingBulletHurtsEachFighterOnceAndFliesOn) {
    TestFighter& first = AddFighter(1, Across(2, 4));
    TestFighter& second = AddFighter(2, Across(5, 6));
    BulletSolid* bullet = FireFrom(Record(1, 100, 10, true), {0.5f, -0.5f, 0}, 0);
    Step(6);  // x from 1 to 3.5: inside the first box for several frames
    EXPECT_EQ(first.hurts, 1);
    EXPECT_FALSE(Free(bullet));
    // The bullet touches the second box at x 5.0, three steps on, and ends at 6.0 on its far edge.
    Step(5);  // on through the second
    EXPECT_EQ(first.hurts, 1);
    EXPECT_EQ(second.hurts, 1);
}

TEST_F(BulletPoolTest, WhoABulletPassesBy) {
    // Each case: a fighter standing in the bullet's way that it must not hurt.
    struct Case {
        const char* name;
        int camp;
        bool dead, graphic;
    };
    const Case cases[] = {{"same camp as the shooter", 0, false, true},
                          {"dead", 1, true, true},
                          {"without a graphic", 1, false, false}};
    for (const Case& c : cases) {
        // Earlier cases' fighters are dropped from the list, so the one under test stands alone.
        evm->enemylist.clear();
        TestFighter& passed = AddFighter(c.camp, Across(1, 2));
        passed.dead = c.dead;
        passed.graphic = c.graphic;
        BulletSolid* bullet = FireFrom(Record(1, 100, 10), {0.5f, -0.5f, 0}, 0);
        // Three steps reach x 2.0, which takes the bullet across the whole box from 1 to 2.
        Step(3);
        EXPECT_EQ(passed.hurts, 0) << c.name;
        EXPECT_FALSE(Free(bullet)) << c.name;
        // Stopped by hand, or it would fly on into the next case.
        bullet->Stop();
    }
}

TEST_F(BulletPoolTest, TwoFightersTouchedAtOnceTheListsFirstIsHit) {
    TestFighter& heroFighter = AddFighter(1, Across(1, 2));
    TestFighter& enemy = AddFighter(2, Across(1, 2));
    // A camp that neither fighter shares makes both of them valid targets, so their order in the
    // list alone decides.
    shooter.camp = 3;
    FireFrom(Record(1, 100, 10), {0.5f, -0.5f, 0}, 0);
    Step(2);
    EXPECT_EQ(heroFighter.hurts, 1);
    EXPECT_EQ(enemy.hurts, 0);
}

TEST_F(BulletPoolTest, AWallOrTheMapsEdgeEndsTheFlight) {
    // Cell 3 is the fourth on the first row and covers x 3 to 4. Its left edge already counts as
    // wall, and the bullet keeps the position at which it ended.
    maps.wallCells = {3};
    BulletSolid* toWall = FireFrom(Record(1, 100, 10), {0.5f, -0.5f, 0}, 0);
    Step(5);  // x 3.0: inside cell 3
    EXPECT_TRUE(Free(toWall));
    EXPECT_FLOAT_EQ(toWall->Object()->Position().x, 3.0f);
    // Flying left from 0.5 the bullet is at 0 after one step and at -0.5 after two.
    BulletSolid* off = FireFrom(Record(1, 100, 10), {0.5f, -0.5f, 0}, 180);
    Step();
    EXPECT_FALSE(Free(off)) << "x 0 is still on the map";
    Step();
    EXPECT_TRUE(Free(off)) << "x -0.5 is not";
}

TEST_F(BulletPoolTest, BulletsOfARecordAreReused) {
    const BulletModel record = Record(7, 100, 1);
    BulletSolid* a = BulletPool::Inst().GetBullet(record);
    // Neither bullet has been fired, so it is GetBullet itself that marks one as taken.
    BulletSolid* b = BulletPool::Inst().GetBullet(record);
    EXPECT_NE(a, b) << "the first is handed out";
    EXPECT_EQ(BulletPool::Inst().Count(7), 3) << "a template and two bullets";
    // Slot 0 of a record's list holds the template that its bullets are made from.
    BulletSolid* templ = BulletPool::Inst().pool[7][0].Get();
    EXPECT_NE(templ, a);
    EXPECT_NE(templ, b);
    a->Stop();
    EXPECT_EQ(BulletPool::Inst().GetBullet(record), a);
    EXPECT_EQ(BulletPool::Inst().Count(7), 3);
    EXPECT_TRUE(Free(templ)) << "the template is never handed out";
    // Another record id has a list of its own, so the free bullets of record 7 are not used for
    // it.
    EXPECT_EQ(BulletPool::Inst().GetBullet(Record(8, 100, 1))->Model()->id, 8);
}

TEST_F(BulletPoolTest, PauseHoldsEveryBulletWhereItIsAndResumeGoesOn) {
    BulletSolid* flying = FireFrom(Record(1, 100, 10), {0.5f, -0.5f, 0}, 0);
    BulletSolid* spent = FireFrom(Record(1, 100, 10), {0.5f, -1.5f, 0}, 0);
    // One bullet is already free when the pause comes; Resume must wake the flying one and leave
    // this one alone.
    spent->Stop();
    Step(2);
    BulletPool::Inst().Pause();
    // Ten frames pass without movement: x stays at 1.5, and the first step after Resume takes it
    // to 2.0.
    Step(10);
    EXPECT_FLOAT_EQ(flying->Object()->Position().x, 1.5f);
    BulletPool::Inst().Resume();
    EXPECT_FALSE(spent->IsReady()) << "a free bullet stays free";
    Step();
    EXPECT_FLOAT_EQ(flying->Object()->Position().x, 2.0f);
    BulletPool::Inst().Stop();
    EXPECT_TRUE(Free(flying));
}

TEST_F(BulletPoolTest, BulletsFlyAndHitWhileATextBoxShows) {
    TestFighter& target = AddFighter(1, Across(2, 3));
    hud.boxes.push_back(Box{"dialog", "hello", {}, {}});
    BulletSolid* bullet = FireFrom(Record(1, 100, 10), {0.5f, -0.5f, 0}, 0);
    for (int i = 0; i < 3; ++i) {
        // Stepping the scene is what moves bullets, so three rounds bring this one to the box at x
        // 2.0 although the manager stands still.
        Frame();  // the HUD's part: run state 1, the event manager not stepped
        Step();
    }
    EXPECT_EQ(hud.runState, 1);
    EXPECT_EQ(target.hurts, 1);
    EXPECT_TRUE(Free(bullet));
}

TEST_F(BulletPoolTest, LoadingAMapFreesEveryBullet) {
    BulletSolid* bullet = FireFrom(Record(1, 100, 1), {0.5f, -0.5f, 0}, 0);
    // The test does not touch the pool here; loading the map has to free the bullet by itself.
    evm->LoadScene(std::make_shared<MapInfoModel>(map), save);
    EXPECT_TRUE(Free(bullet));
}

TEST_F(BulletPoolTest, FiringThroughThePortPlacesAndTurnsTheBullet) {
    BulletSpawner& spawner = BulletPool::Inst();
    spawner.Fire(Record(1, 100, 10), {2.5f, -2.5f, 0}, 90, shooter);
    // Slot 0 is the template, so the first bullet of record 1 is in slot 1.
    BulletSolid* bullet = BulletPool::Inst().pool[1][1].Get();
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(bullet->IsReady());
    Step();
    EXPECT_NEAR(bullet->Object()->Position().x, 2.5f, 1e-5);
    // A turn of 90 degrees points up, so one step raises y from -2.5 to -2.0 and leaves x alone.
    EXPECT_NEAR(bullet->Object()->Position().y, -2.0f, 1e-5);
}

TEST_F(BulletPoolTest, ClearTakesEveryBulletAway) {
    BulletSolid* bullet = FireFrom(Record(1, 100, 1), {0.5f, -0.5f, 0}, 0);
    engine::Ref<BulletSolid> watch(bullet);
    BulletPool::Inst().Clear();
    // The count falls to zero at once, template included, while the bullet's object goes with the
    // next step, after which the watching reference reads as empty.
    EXPECT_EQ(BulletPool::Inst().Count(1), 0);
    Step();
    EXPECT_FALSE(watch);
}

}  // namespace
}  // namespace rt
