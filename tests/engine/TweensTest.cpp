/*
 * Checks the tween engine: the ease curves by themselves, then tweens advanced by hand, then
 * tweens run by an App. A tween reads its start through a getter, writes through a setter and
 * belongs to a target, which may carry a life that ends the tween when it expires. Time moves only
 * by the seconds given to Update or by the app's fixed clock, so each expected value follows from
 * the elapsed time and the ease.
 */
#include "engine/Tweens.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/App.h"

namespace {

using engine::Ease;
using engine::EaseValue;
using engine::LifeToken;
using engine::Phase;
using engine::TweenKind;
using engine::Tweens;
using engine::TweenTarget;
using engine::TweenValue;

TEST(Ease, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Out-quad is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. In-out-quad is 2t^2 in its
    // first half, so 0.25 gives 0.125. In-bounce mirrors out-bounce, 1 - f(1 - t), which explains
    // the last row.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        // The bounce's first landing at 1/2.75, then arcs up to 0.75, 0.9375, 0.984375.
        {Ease::OutBounce, 1 / 2.75f, 1.0f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1.5f / 2.75f, 0.75f},
        {Ease::OutBounce, 2.25f / 2.75f, 0.9375f},
        {Ease::OutBounce, 2.625f / 2.75f, 0.984375f},
        {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
        {Ease::InBounce, 0.5f, 1 - 0.765625f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    // Goes through the eases by number up to InOutBounce, so one placed after it in the enum would
    // not be reached. Starting at 0 and ending at 1 is what makes a tween begin at its start value
    // and land on its goal.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-5) << "ease " << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-5) << "ease " << e;
    }
    EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
}

// A stand-in object with a position and a life, adapted the way the scene kit
// and the UI adapt theirs.
struct Thing {
    float x = 0;
    // Counts the setter's calls, which tells an untouched thing from one that was set to the value
    // it already had.
    int sets = 0;
    // Expires with the Thing, so tweens aimed at it can tell that it has gone.
    LifeToken life;
};

class TweensTest : public ::testing::Test {
  protected:
    // Returns the builder, so a test can chain an ease, a delay or a completion. Both lambdas hold
    // a reference to the thing; the life passed in the target is what keeps them from being called
    // once it is gone. One component is tweened, so only v[0] counts.
    engine::Tweens::Builder MoveX(Thing& t, float to, double duration) {
        return tweens.To(
            TweenKind::Move, TweenTarget(&t, t.life), 1, [&t] { return TweenValue{{t.x}}; },
            [&t](const TweenValue& v) {
                t.x = v[0];
                ++t.sets;
            },
            TweenValue{{to}}, duration);
    }
    // The test framework builds a new fixture for each test, so no tween or handle carries over.
    Tweens tweens;
};

TEST_F(TweensTest, DefaultEaseDelayAndCompletionOnce) {
    Thing t;
    t.x = 10;
    int done = 0;
    MoveX(t, 20, 1.0).SetDelay(0.5).OnComplete([&] { ++done; });
    tweens.Update(0.25);
    EXPECT_FLOAT_EQ(t.x, 10);
    EXPECT_EQ(t.sets, 0) << "nothing is touched during the delay";
    t.x = 12;             // the start value is read when the delay ends
    tweens.Update(0.75);  // 0.25 into the delay's rest, 0.5 into the tween
    EXPECT_NEAR(t.x, 12 + 8 * 0.75f, 1e-4) << "out-quad at half time is 3/4 of the way";
    // The updates now add up to 0.25 + 0.75 + 0.5 = 1.5 s, exactly the delay plus the duration.
    // These fractions are exact in binary, so rounding cannot leave the tween just short of its
    // end.
    tweens.Update(0.5);
    EXPECT_FLOAT_EQ(t.x, 20);
    EXPECT_EQ(done, 1);
    tweens.Update(1.0);
    tweens.Update(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, OutBounceAndLinearFollowTheirCurves) {
    Thing a, b;
    MoveX(a, 100, 1.0).SetEase(Ease::OutBounce);
    MoveX(b, 100, 1.0).SetEase(Ease::Linear);
    // Both run from 0 to 100, so each x is a hundred times its curve at 0.5: 0.765625 for the
    // bounce and 0.5 for the line.
    tweens.Update(0.5);
    EXPECT_NEAR(a.x, 76.5625f, 1e-3);
    EXPECT_NEAR(b.x, 50, 1e-3);
}

TEST_F(TweensTest, KillByHandleAndByTarget) {
    Thing a, b;
    int done = 0;
    engine::TweenHandle h = MoveX(a, 10, 1.0).OnComplete([&] { ++done; });
    MoveX(b, 10, 1.0).OnComplete([&] { ++done; });
    tweens.To(
        TweenKind::Fade, TweenTarget(&b, b.life), 1, [] { return TweenValue{{1}}; },
        [](const TweenValue&) {}, TweenValue{{0}}, 1.0);
    tweens.Update(0.5);
    // Kept to compare after the next full second, in which a live tween would have reached 10.
    float aAt = a.x;
    EXPECT_TRUE(tweens.Kill(h));
    EXPECT_FALSE(tweens.Kill(h)) << "a handle kills once";
    EXPECT_FALSE(tweens.IsActive(h));
    // Naming a kind kills the fade alone, which leaves the move on b. The call without a kind then
    // takes that one too.
    EXPECT_EQ(tweens.KillTarget(&b, TweenKind::Fade), 1);
    EXPECT_EQ(tweens.CountForTarget(&b), 1);
    EXPECT_EQ(tweens.KillTarget(&b), 1);
    tweens.Update(1.0);
    EXPECT_FLOAT_EQ(a.x, aAt) << "a killed tween stays where it was";
    EXPECT_EQ(done, 0) << "a kill does not complete";

    Thing c;
    MoveX(c, 5, 1.0).OnComplete([&] { ++done; });
    // No Update has run for this tween, so both the jump to 5 and the completion come from the
    // kill itself.
    EXPECT_EQ(tweens.KillTarget(&c, true), 1);
    EXPECT_FLOAT_EQ(c.x, 5) << "kill with complete jumps to the goal";
    EXPECT_EQ(done, 1);
}

TEST_F(TweensTest, OldHandleDoesNotKillTheTweenThatReusedItsSlot) {
    Thing a;
    engine::TweenHandle first = MoveX(a, 1, 0.1);
    tweens.Update(0.2);  // done; its slot is free
    engine::TweenHandle second = MoveX(a, 2, 1.0);
    // The first handle must fail even if its slot now holds the second tween, so a handle has to
    // identify the tween and not only its place.
    EXPECT_FALSE(tweens.Kill(first));
    EXPECT_TRUE(tweens.IsActive(second));
}

TEST_F(TweensTest, TargetDeathKillsItsTweensWithoutTouchingIt) {
    // Held by pointer so that the test can end its life in the middle of the tween.
    auto thing = std::make_unique<Thing>();
    int done = 0;
    int sets = 0;
    Thing* raw = thing.get();
    tweens
        .To(
            TweenKind::Scale, TweenTarget(raw, raw->life), 3,
            [] {
                return TweenValue{{1, 1, 1}};
            },
            [raw, &sets](const TweenValue& v) {
                raw->x = v[0];  // would be a use after free once the thing is gone
                ++sets;
            },
            TweenValue{{2, 2, 2}}, 1.0)
        .OnComplete([&] { ++done; });
    tweens.Update(0.1);
    EXPECT_EQ(sets, 1);
    thing.reset();
    // These two updates take the total to 1.2 s, past the duration. With sets still at 1 and done
    // at 0, the tween was dropped rather than run to its end.
    tweens.Update(0.1);
    tweens.Update(1.0);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, AnOwnersOwnSharedLifeWorksAsWell) {
    // A weak pointer to the owner's shared object serves as the life here, with no LifeToken. The
    // raw pointer only names the target; the getter and setter do not read through it.
    auto life = std::make_shared<int>(0);
    int sets = 0;
    tweens.To(
        TweenKind::Rotation, TweenTarget(life.get(), std::weak_ptr<const void>(life)), 1,
        [] { return TweenValue{}; }, [&](const TweenValue&) { ++sets; }, TweenValue{{90}}, 1.0);
    tweens.Update(0.1);
    life.reset();
    tweens.Update(0.1);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, CallbacksMayKillAndStartTweens) {
    Thing a, b;
    engine::TweenHandle other = MoveX(b, 50, 1.0);
    int chained = 0;
    // Runs inside Update, while the tweens are being stepped, so a kill and a new tween must both
    // be possible at that point.
    MoveX(a, 10, 0.1).OnComplete([&] {
        tweens.Kill(other);
        // The chained tween starts moving in the next update, not in this one.
        MoveX(a, 0, 0.1).OnComplete([&] { ++chained; });
    });
    tweens.Update(0.1);
    EXPECT_FLOAT_EQ(a.x, 10);
    EXPECT_FALSE(tweens.IsActive(other));
    // What remains is the chained tween: the first has finished and the other was killed.
    EXPECT_EQ(tweens.ActiveCount(), 1);
    tweens.Update(0.1);
    EXPECT_FLOAT_EQ(a.x, 0);
    EXPECT_EQ(chained, 1);
}

TEST_F(TweensTest, ColourTweensEveryComponent) {
    TweenValue colour{{1, 1, 1, 1}};
    // This target is given no life, so colour itself has to stay alive for as long as the tween is
    // updated.
    tweens
        .To(
            TweenKind::Colour, TweenTarget(&colour), 4, [&] { return colour; },
            [&](const TweenValue& v) { colour = v; }, TweenValue{{1, 0, 0, 0.5f}}, 1.0)
        .SetEase(Ease::Linear);
    tweens.Update(0.5);
    // Halfway, red stays at 1 because start and goal agree, green goes from 1 to 0.5 and alpha
    // from 1 to 0.75.
    EXPECT_FLOAT_EQ(colour[0], 1);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_FLOAT_EQ(colour[3], 0.75f);
}

TEST(TweensInApp, AdvanceWithTheClockAfterSceneComponentsAndRoutines) {
    engine::App app;
    app.GetClock().SetFixedFrameTime(0.25);
    float x = 0;
    std::vector<float> seenByComponent, seenByRoutine, seenLate;
    // Two hooks in the same phase, at orders 0 and 50, record x early and late in the scene
    // update.
    app.AddHook(
        Phase::SceneUpdate, [&] { seenByComponent.push_back(x); }, 0);
    app.AddHook(
        Phase::SceneUpdate, [&] { seenByRoutine.push_back(x); }, 50);
    app.AddHook(Phase::LateUpdate, [&] { seenLate.push_back(x); });
    app.GetTweens()
        .To(
            TweenKind::Value, TweenTarget(&x), 1, [&] { return TweenValue{{x}}; },
            [&](const TweenValue& v) { x = v[0]; }, TweenValue{{1}}, 1.0)
        .SetEase(Ease::Linear);
    app.Step(2);
    // Each frame moves x by 0.25. Both scene hooks still see the value from the frame before,
    // while the late hook sees the new one, so tweens advance after order 50 and before
    // LateUpdate.
    EXPECT_EQ(seenByComponent, (std::vector<float>{0, 0.25f}));
    EXPECT_EQ(seenByRoutine, (std::vector<float>{0, 0.25f}));
    EXPECT_EQ(seenLate, (std::vector<float>{0.25f, 0.5f}));
}

}  // namespace
