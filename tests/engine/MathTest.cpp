/*
 * Checks stepping, damping, affine transforms and colour packing on small inputs with known
 * results. The damping test feeds its position and velocity variables back into the next call, so
 * its steps depend on one another. The affine test goes through a transform and back, and compares
 * with a tolerance because of float rounding.
 */
#include "engine/Math.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(Math, MoveTowardsStepsAndNeverPasses) {
    EXPECT_EQ(MoveTowards({0, 0, 0}, {10, 0, 0}, 3), (Vec3{3, 0, 0}));
    // One unit is left and the step is 3, so the result is the target, not 12.
    EXPECT_EQ(MoveTowards({9, 0, 0}, {10, 0, 0}, 3), (Vec3{10, 0, 0}));
    EXPECT_EQ(MoveTowards({1, 1, 1}, {1, 1, 1}, 0), (Vec3{1, 1, 1}));
}

TEST(Math, SmoothDampApproachesWithoutOvershootAndHonoursMaxSpeed) {
    Vec3 p{0, 0, 0}, v{0, 0, 0};
    float last = 0;
    for (int i = 0; i < 120; ++i) {
        p = SmoothDamp(p, {10, 0, 0}, v, 0.3f, 1.0f / 60);
        EXPECT_LE(p.x, 10.0f);
        EXPECT_GE(p.x, last);  // monotone
        last = p.x;
    }
    EXPECT_NEAR(p.x, 10, 0.01);
    // A speed limit of 1 unit a second moves at most about that.
    Vec3 q{0, 0, 0}, w{0, 0, 0};
    for (int i = 0; i < 60; ++i) q = SmoothDamp(q, {100, 0, 0}, w, 0.1f, 1.0f / 60, 1.0f);
    EXPECT_LT(q.x, 1.2f);
    // No time passing moves nothing.
    EXPECT_EQ(SmoothDamp({1, 2, 3}, {0, 0, 0}, w, 0.1f, 0), (Vec3{1, 2, 3}));
}

TEST(Math, AffineInverseAndColourPacking) {
    // No scale factor is zero: a zero would flatten an axis and leave nothing to invert.
    Affine a = Affine::Compose({3, -2, 1}, 30, {-2, 0.5f, 1});
    Vec3 p{1.5f, -4, 2};
    Vec3 back = a.Inverse().Apply(a.Apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    EXPECT_NEAR(back.z, p.z, 1e-4);
    EXPECT_EQ((Color{1, 0, 0, 1}).ToRGBA8(), PackRGBA(255, 0, 0, 255));
    // 0.5 * 255 is 127.5, so the expected 128 also pins rounding up rather than truncation.
    EXPECT_EQ((Color{2, -1, 0.5f, 0}).ToRGBA8(), PackRGBA(255, 0, 128, 0));  // clamped
    EXPECT_EQ(Color::FromRGBA8(PackRGBA(0, 255, 0, 255)), (Color{0, 1, 0, 1}));
}

}  // namespace
