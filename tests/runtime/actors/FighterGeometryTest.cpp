#include "runtime/actors/FighterGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "runtime/ports/MapActor.h"

namespace {

struct AreaCase {
    int facing;
    core::Vec2 point;
    bool inside;
};

TEST(FighterGeometryTest, StrikeAreaIncludesLowerEdgesAndExcludesUpperOnes) {
    // A fighter at a cell centre with reach 1 and breadth 1.
    const core::Vec3 at{2.5f, -3.5f, 0};
    const AreaCase cases[] = {
        {eDir::UP, {2.5f, -2.5f}, true},     // the next cell up: y + 1 is below y + 1.2
        {eDir::UP, {3.0f, -2.5f}, false},    // half a cell right of it: right edge excluded
        {eDir::UP, {2.0f, -2.5f}, true},     // half a cell left: left edge included
        {eDir::UP, {2.5f, -2.35f}, true},    // just inside the depth
        {eDir::UP, {2.5f, -2.25f}, false},   // past the far edge y + 1.2
        {eDir::UP, {2.5f, -4.5f}, false},    // behind
        {eDir::DOWN, {2.5f, -4.5f}, true},   // the next cell down
        {eDir::DOWN, {2.5f, -3.5f}, false},  // its own cell is the excluded upper edge
        {eDir::RIGHT, {3.5f, -3.5f}, true},
        {eDir::RIGHT, {2.5f, -3.5f}, true},  // the lower x edge is the striker's own x
        {eDir::RIGHT, {3.5f, -3.0f}, false},
        {eDir::LEFT, {1.5f, -3.5f}, true},
        {eDir::LEFT, {2.5f, -3.5f}, false},
    };
    for (const auto& c : cases) {
        const core::Rect area = FighterGeometry::StrikeArea(at, c.facing, 1, 1);
        EXPECT_EQ(area.Contains(c.point), c.inside)
            << "facing " << c.facing << " at " << c.point.x << "," << c.point.y;
    }
}

TEST(FighterGeometryTest, SightAreaFollowsTheFacing) {
    // x 1 cell ahead, y 0 to the left, w 2 further ahead, h 1 wide.
    const core::Vec3 at{0.5f, -0.5f, 0};
    const AreaCase cases[] = {
        {eDir::RIGHT, {1.5f, -0.5f}, true},  // one cell ahead
        {eDir::RIGHT, {2.5f, -0.5f}, true},  // two
        {eDir::RIGHT, {3.5f, -0.5f}, false},
        {eDir::RIGHT, {0.5f, -0.5f}, false},  // its own cell
        {eDir::LEFT, {-0.5f, -0.5f}, true},
        {eDir::LEFT, {-1.5f, -0.5f}, true},
        {eDir::LEFT, {1.5f, -0.5f}, false},
        // Facing down the area starts half a cell further off: it covers the
        // cells two and three ahead.
        {eDir::DOWN, {0.5f, -1.5f}, false},
        {eDir::DOWN, {0.5f, -2.5f}, true},
        {eDir::DOWN, {0.5f, -3.5f}, true},
        {eDir::DOWN, {0.5f, -0.5f}, false},
        {eDir::UP, {0.5f, 0.5f}, true},
        {eDir::UP, {0.5f, 1.5f}, true},
        {eDir::UP, {0.5f, 2.5f}, false},
        {eDir::UP, {1.5f, 0.5f}, false},
        {eDir::UP, {0.5f, -0.5f}, false},
    };
    for (const auto& c : cases) {
        const core::Rect area = FighterGeometry::SightArea(at, c.facing, 1, 0, 2, 1);
        EXPECT_EQ(area.Contains(c.point), c.inside)
            << "facing " << c.facing << " at " << c.point.x << "," << c.point.y;
    }
}

TEST(FighterGeometryTest, AnglesOfFacingsAndAims) {
    EXPECT_FLOAT_EQ(FighterGeometry::FacingAngle(eDir::DOWN), -90);
    EXPECT_FLOAT_EQ(FighterGeometry::FacingAngle(eDir::LEFT), 180);
    EXPECT_FLOAT_EQ(FighterGeometry::FacingAngle(eDir::RIGHT), 0);
    EXPECT_FLOAT_EQ(FighterGeometry::FacingAngle(eDir::UP), 90);
    EXPECT_FLOAT_EQ(FighterGeometry::VectorAngle({1, 1}), 45);
    EXPECT_FLOAT_EQ(FighterGeometry::VectorAngle({-1, -1}), -135);
    EXPECT_FLOAT_EQ(FighterGeometry::VectorAngle({-1, 0}), 180);
    EXPECT_FLOAT_EQ(FighterGeometry::VectorAngle({0, -2}), -90);
}

TEST(FighterGeometryTest, SpreadFansTheBulletsEvenlyInWholeDegrees) {
    struct Case {
        float angle;
        int count, spread;
        std::vector<float> angles;
    };
    const Case cases[] = {
        {0, 4, 25, {25, 9, -7, -23}},  // 50 / 3 steps by 16
        {0, 3, 30, {30, 0, -30}},     {90, 2, 10, {100, 80}},
        {180, 1, 45, {180}},  // a single bullet ignores the spread
        {-90, 0, 45, {-90}},  // so does a damaged count
    };
    for (const auto& c : cases) {
        std::array<float, 8> out{};
        const int n = FighterGeometry::SpreadAngles(c.angle, c.count, c.spread, out);
        ASSERT_EQ(n, static_cast<int>(c.angles.size())) << c.count << " bullets";
        for (int k = 0; k < n; ++k)
            EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(k)],
                            c.angles[static_cast<std::size_t>(k)]);
    }
    std::array<float, 3> small{};
    EXPECT_EQ(FighterGeometry::SpreadAngles(0, 1000000, 10, small), 3)
        << "bounded by the room given";
}

}  // namespace
