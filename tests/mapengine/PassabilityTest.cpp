#include "mapengine/Passability.h"

#include <gtest/gtest.h>

#include "TestGrid.h"

namespace {

using engine::Vec3;

constexpr Vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kLeft{-1, 0, 0}, kRight{1, 0, 0};

Vec3 Centre(int x, int y) {
    return {x + 0.5f, -y - 0.5f, 0};
}

struct StepCase {
    const char* name;
    Vec3 dir;
    bool cur;  // CurCollision expected
};

TEST(Passability, TopTileDecidesAndOverLayerDefers) {
    // Cell 0: layer 2 an over-layer tile open on every side, layer 1 empty, layer 0 a
    // ground tile closed at its top. Cell 1: layer 2 an open ground tile over a
    // layer-1 tile closed on all sides.
    TestGrid g(2, 1);
    const int overOpen = g.AddTile(0, 2), groundTop = g.AddTile(1, 0), groundOpen = g.AddTile(0, 0),
              closed = g.AddTile(15, 1);
    g.Set(2, 0, 0, overOpen);
    g.Set(0, 0, 0, groundTop);
    g.Set(2, 1, 0, groundOpen);
    g.Set(1, 1, 0, closed);

    const StepCase deferred[] = {{"up", kUp, true},
                                 {"left", kLeft, false},
                                 {"right", kRight, false},
                                 {"down", kDown, false}};
    for (const auto& c : deferred)
        EXPECT_EQ(Passability::CurCollision(g, Centre(0, 0), c.dir), c.cur) << c.name;
    for (const auto& c : deferred)
        EXPECT_FALSE(Passability::CurCollision(g, Centre(1, 0), c.dir)) << "top tile " << c.name;
}

TEST(Passability, CellsWithoutADecidingTileBlock) {
    TestGrid g(3, 1);
    const int open = g.AddTile(0, 0), overOpen = g.AddTile(0, 2);
    g.Set(0, 0, 0, open);
    // cell 1 has nothing; cell 2 only an over-layer tile open everywhere
    g.Set(2, 2, 0, overOpen);
    for (int side = 0; side < 4; ++side) {
        EXPECT_TRUE(Passability::IsCollider(g, Centre(1, 0), side)) << side;
        EXPECT_TRUE(Passability::IsCollider(g, Centre(2, 0), side)) << side;
        EXPECT_FALSE(Passability::IsCollider(g, Centre(0, 0), side)) << side;
    }
    EXPECT_TRUE(Passability::GetCollisionAt(g, Centre(0, 0), kRight));  // into the empty cell
    EXPECT_TRUE(Passability::GetCollisionAt(g, Centre(1, 0), kLeft));   // out of it
}

TEST(Passability, StepsOffTheMapAndFromOffTheMapBlock) {
    TestGrid g(2, 2);
    g.Fill(0, g.AddTile(0, 0));
    EXPECT_TRUE(Passability::GetCollisionAt(g, Centre(0, 0), kLeft));
    EXPECT_TRUE(Passability::GetCollisionAt(g, Centre(0, 0), kUp));
    EXPECT_TRUE(Passability::GetCollisionAt(g, Centre(1, 1), kDown));
    EXPECT_TRUE(Passability::GetCollisionAt(g, Centre(1, 1), kRight));
    EXPECT_TRUE(Passability::GetCollisionAt(g, Centre(-1, 0), kRight));
    EXPECT_TRUE(Passability::GetCollisionAt(g, {0.5f, 0.5f, 0}, kDown));
    EXPECT_FALSE(Passability::GetCollisionAt(g, Centre(0, 0), kRight));
    EXPECT_FALSE(Passability::GetCollisionAt(g, Centre(0, 0), kDown));
}

TEST(Passability, AStepChecksTheSideLeftAndTheSideEntered) {
    struct Case {
        const char* name;
        int fromBits, toBits;
        Vec3 dir;
        bool blocked;
    };
    // Bits: 1 top, 2 right, 4 left, 8 bottom. From cell (1, 1) to its neighbour.
    const Case cases[] = {
        {"right leaves by right", 2, 0, kRight, true},
        {"right enters by left", 0, 4, kRight, true},
        {"right ignores other sides", 1 | 4 | 8, 1 | 2 | 8, kRight, false},
        {"left leaves by left", 4, 0, kLeft, true},
        {"left enters by right", 0, 2, kLeft, true},
        {"up leaves by top", 1, 0, kUp, true},
        {"up enters by bottom", 0, 8, kUp, true},
        {"up ignores other sides", 2 | 4 | 8, 1 | 2 | 4, kUp, false},
        {"down leaves by bottom", 8, 0, kDown, true},
        {"down enters by top", 0, 1, kDown, true},
    };
    for (const auto& c : cases) {
        TestGrid g(3, 3);
        g.Fill(0, g.AddTile(0, 0));
        const int from = g.AddTile(c.fromBits, 0), to = g.AddTile(c.toBits, 0);
        g.Set(0, 1, 1, from);
        const int nx = 1 + static_cast<int>(c.dir.x), ny = 1 - static_cast<int>(c.dir.y);
        g.Set(0, nx, ny, to);
        EXPECT_EQ(Passability::GetCollisionAt(g, Centre(1, 1), c.dir), c.blocked) << c.name;
    }
}

TEST(Passability, DamagedTileNumbersAndClassesCountAsEmpty) {
    // A tile number below -1, one beyond the tables and a layer class outside 0..2
    // neither crash nor decide: the tile below decides.
    TestGrid g(4, 1);
    const int ground = g.AddTile(0, 0), oddClass = g.AddTile(15, 7);
    g.Fill(0, ground);
    g.Set(2, 0, 0, -5);
    g.Set(2, 1, 0, 999);
    g.Set(2, 2, 0, oddClass);
    for (int x = 0; x < 3; ++x)
        for (int side = 0; side < 4; ++side)
            EXPECT_FALSE(Passability::IsCollider(g, Centre(x, 0), side)) << x << " " << side;
    // A class table shorter than the passability table: the tile has no class.
    g.cengji.pop_back();
    g.cengji.pop_back();
    for (int side = 0; side < 4; ++side)
        EXPECT_TRUE(Passability::IsCollider(g, Centre(3, 0), side));
}

TEST(Passability, TheSideTableMatchesTheMoveCodes) {
    EXPECT_EQ(Passability::SideLeft(kUp), 0);
    EXPECT_EQ(Passability::SideLeft(kRight), 1);
    EXPECT_EQ(Passability::SideLeft(kLeft), 2);
    EXPECT_EQ(Passability::SideLeft(kDown), 3);
    EXPECT_EQ(Passability::SideEntered(kUp), 3);
    EXPECT_EQ(Passability::SideEntered(kRight), 2);
    EXPECT_EQ(Passability::SideEntered(kLeft), 1);
    EXPECT_EQ(Passability::SideEntered(kDown), 0);
    // A diagonal or longer step has no side and is always blocked.
    EXPECT_EQ(Passability::SideLeft({1, 1, 0}), -1);
    EXPECT_EQ(Passability::SideEntered({2, 0, 0}), -1);
    TestGrid g(3, 3);
    g.Fill(0, g.AddTile(0, 0));
    EXPECT_TRUE(Passability::GetCollisionAt(g, Centre(1, 1), {1, 1, 0}));
}

}  // namespace
