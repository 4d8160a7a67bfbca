#include "mapengine/MapPathFinder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "TestGrid.h"
#include "engine/Log.h"
#include "mapengine/Passability.h"
#include "support/ExpectedWarnings.h"

namespace {

using engine::Vec3;

Vec3 Centre(int x, int y) {
    return {x + 0.5f, -y - 0.5f, 0};
}

// Walks the codes from the start with the tile rules; answers the cell reached, or
// (-1, -1) when a step is blocked.
std::pair<int, int> Walk(const TileGrid& g, int x, int y, const std::vector<int>& codes) {
    for (int code : codes) {
        const Vec3 dir = code == 0   ? Vec3{0, -1, 0}
                         : code == 1 ? Vec3{-1, 0, 0}
                         : code == 2 ? Vec3{1, 0, 0}
                                     : Vec3{0, 1, 0};
        if (Passability::GetCollisionAt(g, Centre(x, y), dir)) return {-1, -1};
        x += static_cast<int>(dir.x);
        y -= static_cast<int>(dir.y);
    }
    return {x, y};
}

// Breadth-first shortest step count over the same edges, -1 when unreachable.
int Shortest(const TileGrid& g, int sx, int sy, int gx, int gy) {
    std::vector<int> dist(static_cast<std::size_t>(g.Width() * g.Height()), -1);
    std::deque<std::pair<int, int>> q{{sx, sy}};
    dist[static_cast<std::size_t>(sy * g.Width() + sx)] = 0;
    const int dx[4] = {0, -1, 0, 1}, dy[4] = {-1, 0, 1, 0};  // map rows: up is y - 1
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop_front();
        if (x == gx && y == gy) return dist[static_cast<std::size_t>(y * g.Width() + x)];
        for (int i = 0; i < 4; ++i) {
            const Vec3 dir{static_cast<float>(dx[i]), static_cast<float>(-dy[i]), 0};
            if (Passability::GetCollisionAt(g, Centre(x, y), dir)) continue;
            const int nx = x + dx[i], ny = y + dy[i];
            auto& d = dist[static_cast<std::size_t>(ny * g.Width() + nx)];
            if (d >= 0) continue;
            d = dist[static_cast<std::size_t>(y * g.Width() + x)] + 1;
            q.push_back({nx, ny});
        }
    }
    return -1;
}

TEST(MapPathFinder, SameCellGivesNoMove) {
    TestGrid g = TestGrid::FromRows({"...", "...", "..."});
    MapPathFinder finder(g);
    EXPECT_TRUE(finder.FindPath(Centre(1, 1), Centre(1, 1)).empty());
}

TEST(MapPathFinder, UnreachableGoalsGiveNoPath) {
    support::ExpectWarnings(4);
    // The goal at (4, 1) is walled in; (0, 2) holds a solid event.
    TestGrid g = TestGrid::FromRows({
        "...###",
        "...#.#",
        "...###",
    });
    MapPathFinder finder(g);
    EXPECT_TRUE(finder.FindPath(Centre(0, 0), Centre(4, 1)).empty());
    // Every reachable cell was visited before giving up.
    int closed = 0;
    for (const Node& n : finder.Nodes()) closed += n.state == Node::State::Closed;
    EXPECT_EQ(closed, 9);

    finder.SetSolidTest([&](Vec3 p) { return Passability::GetIndex(g, p) == 2 * g.w + 0; });
    EXPECT_TRUE(finder.FindPath(Centre(2, 2), Centre(0, 2)).empty());
    EXPECT_FALSE(finder.FindPath(Centre(2, 2), Centre(0, 1)).empty());
    // Off the map at either end.
    EXPECT_TRUE(finder.FindPath(Centre(0, 0), Centre(9, 9)).empty());
    EXPECT_TRUE(finder.FindPath(Centre(-3, 0), Centre(0, 0)).empty());
}

TEST(MapPathFinder, ACellClosedOnTheSideFirstTriedIsStillReachedFromAnother) {
    // (1, 1) is closed on its left side only. The start at (0, 1) first tries to step
    // right into it and is refused; the only way to the goal (2, 1) enters it from
    // above instead.
    TestGrid g = TestGrid::FromRows({
        "..#",
        "...",
        "###",
    });
    g.Set(0, 1, 1, g.AddTile(4, 0));
    MapPathFinder finder(g);
    const std::vector<int> codes = finder.FindPath(Centre(0, 1), Centre(2, 1));
    EXPECT_EQ(codes, (std::vector<int>{3, 2, 0, 2}));
}

TEST(MapPathFinder, NoPathRunsThroughAOneWayWall) {
    // (1, 1) is closed on its top side. Reached first from the left, it must not let
    // a later step enter it from above.
    TestGrid g = TestGrid::FromRows({
        ".....",
        ".....",
        ".....",
    });
    g.Set(0, 1, 1, g.AddTile(1, 0));
    MapPathFinder finder(g);
    const std::vector<int> codes = finder.FindPath(Centre(0, 1), Centre(1, 0));
    EXPECT_EQ(Walk(g, 0, 1, codes), std::make_pair(1, 0));
    EXPECT_EQ(static_cast<int>(codes.size()), Shortest(g, 0, 1, 1, 0));
    const std::vector<int> down = finder.FindPath(Centre(1, 0), Centre(1, 2));
    EXPECT_EQ(Walk(g, 1, 0, down), std::make_pair(1, 2));
    EXPECT_EQ(static_cast<int>(down.size()), Shortest(g, 1, 0, 1, 2));
    EXPECT_EQ(down.size(), 4u);  // around the closed top, not through it
}

TEST(MapPathFinder, PathsInOneWayMazesAreWalkableAndShortest) {
    support::ExpectWarnings(12);
    // A maze of random one-sided walls: every found path walks by the tile rules, is
    // as short as a breadth-first search over the same edges, and is found exactly
    // when that search reaches the goal.
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 16; };
    for (int round = 0; round < 20; ++round) {
        TestGrid g(12, 9);
        for (int bits = 0; bits < 16; ++bits) g.AddTile(bits, 0);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                const auto r = next() % 100;
                g.Set(0, x, y, r < 55 ? 0 : r < 65 ? 15 : static_cast<int>(1 + next() % 14));
            }
        g.Set(0, 0, 0, 0);
        g.Set(0, 11, 8, 0);
        MapPathFinder finder(g);
        const auto codes = finder.FindPath(Centre(0, 0), Centre(11, 8));
        const int best = Shortest(g, 0, 0, 11, 8);
        if (best < 0) {
            EXPECT_TRUE(codes.empty()) << round;
            continue;
        }
        EXPECT_EQ(Walk(g, 0, 0, codes), std::make_pair(11, 8)) << round;
        EXPECT_EQ(static_cast<int>(codes.size()), best) << round;
    }
}

TEST(MapPathFinder, EqualSearchesGiveEqualPaths) {
    TestGrid g = TestGrid::FromRows({"......", "......", "......", "......"});
    MapPathFinder finder(g);
    const auto a = finder.FindPath(Centre(0, 0), Centre(5, 3));
    const auto b = finder.FindPath(Centre(0, 0), Centre(5, 3));
    EXPECT_EQ(a.size(), 8u);
    EXPECT_EQ(a, b);
}

TEST(MapPathFinder, SolidEventsAreAskedOncePerCellPerSearch) {
    TestGrid g = TestGrid::FromRows({".....", ".....", "....."});
    MapPathFinder finder(g);
    std::vector<int> asks(15, 0);
    finder.SetSolidTest([&](Vec3 p) {
        ++asks[static_cast<std::size_t>(Passability::GetIndex(g, p))];
        return Passability::GetIndex(g, p) == 1 * 5 + 2;  // (2, 1) holds an event
    });
    const auto codes = finder.FindPath(Centre(0, 1), Centre(4, 1));
    EXPECT_EQ(codes.size(), 6u);  // around the event
    for (int c = 0; c < 15; ++c) EXPECT_LE(asks[static_cast<std::size_t>(c)], 1) << c;
}

TEST(MapPathFinder, NeighboursOutsideASearchAndAfterAResize) {
    TestGrid g = TestGrid::FromRows({"...", "...", "..."});
    MapPathFinder finder(g);
    std::vector<Node*> out;
    finder.GetNeighbors({1, -1}, out);  // before any search
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0]->position, (engine::Vec2{1, 0}));   // up
    EXPECT_EQ(out[1]->position, (engine::Vec2{0, -1}));  // left
    EXPECT_EQ(out[2]->position, (engine::Vec2{1, -2}));  // down
    EXPECT_EQ(out[3]->position, (engine::Vec2{2, -1}));  // right
    g = TestGrid::FromRows({".....", ".....", ".....", "....."});
    EXPECT_EQ(finder.FindPath(Centre(0, 0), Centre(4, 3)).size(), 7u);
    out.clear();
    finder.GetNeighbors({4, -3}, out);
    EXPECT_EQ(out.size(), 2u);
}

TEST(MapPathFinder, PathToCommandTurnsStepsIntoMoveCodes) {
    Node a, b, c;
    a.position = {2, -3};
    b.position = {2, -2};
    c.position = {3, -2};
    EXPECT_EQ(MapPathFinder::PathToCommand({&a, &b, &c}), (std::vector<int>{3, 2}));
    Node d, e;
    d.position = {3, -3};
    e.position = {2, -3};
    EXPECT_EQ(MapPathFinder::PathToCommand({&b, &a, &d, &e}), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(MapPathFinder::PathToCommand({&a}).empty());
    EXPECT_TRUE(MapPathFinder::PathToCommand({}).empty());
}

std::vector<std::string>* captured = nullptr;
void Capture(std::string_view line) {
    if (captured) captured->emplace_back(line);
}

TEST(MapPathFinder, LogsOnlyWhenLoggingIsOn) {
    support::ExpectWarnings(2);
    TestGrid g = TestGrid::FromRows({"..#", "..#", "###"});
    MapPathFinder finder(g);
    std::vector<std::string> lines;
    captured = &lines;
    engine::Log::SetSink(Capture);
    engine::Log::SetEnabled(false);
    finder.FindPath(Centre(0, 0), Centre(2, 2));
    EXPECT_TRUE(lines.empty());
    engine::Log::SetEnabled(true);
    finder.FindPath(Centre(0, 0), Centre(2, 2));
    engine::Log::SetEnabled(false);
    engine::Log::SetSink(nullptr);
    captured = nullptr;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("find path", 0), 0u);
    EXPECT_NE(lines.back().find("goal not found"), std::string::npos);
}

}  // namespace
