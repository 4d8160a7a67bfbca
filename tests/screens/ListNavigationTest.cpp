#include "screens/ListNavigation.h"

#include <gtest/gtest.h>

namespace {

using screens::NavKey;
using screens::NavStep;
using Kind = NavStep::Kind;

struct Case {
    const char* what;
    int at, lines, rows;
    NavKey key;
    Kind kind;
    int index;
};

// A list of 7 rows in columns of 3: column 0 holds 0 1 2, column 1 3 4 5,
// column 2 holds 6 alone.
const Case kCases[] = {
    {"down inside a column", 0, 3, 7, NavKey::Down, Kind::Move, 1},
    {"down off a column's foot leaves", 2, 3, 7, NavKey::Down, Kind::LeaveDown, 0},
    {"down off the last row leaves", 6, 3, 7, NavKey::Down, Kind::LeaveDown, 0},
    {"up inside a column", 4, 3, 7, NavKey::Up, Kind::Move, 3},
    {"up off a column's head leaves", 3, 3, 7, NavKey::Up, Kind::LeaveUp, 0},
    {"up with nothing focused leaves", -1, 3, 7, NavKey::Up, Kind::LeaveUp, 0},
    {"down with nothing focused starts at 0", -1, 3, 7, NavKey::Down, Kind::Move, 0},
    {"right jumps a column", 1, 3, 7, NavKey::Right, Kind::Move, 4},
    {"right past the end gives the last row", 5, 3, 7, NavKey::Right, Kind::Move, 6},
    {"left jumps a column", 4, 3, 7, NavKey::Left, Kind::Move, 1},
    {"left below 0 gives 0", 1, 3, 7, NavKey::Left, Kind::Move, 0},
    {"one line a column: down leaves at once", 0, 1, 3, NavKey::Down, Kind::LeaveDown, 0},
    {"one line a column: right steps a row", 0, 1, 3, NavKey::Right, Kind::Move, 1},
    {"empty list: down leaves", -1, 3, 0, NavKey::Down, Kind::LeaveDown, 0},
    {"no direction stays", 2, 3, 7, NavKey::None, Kind::Stay, 2},
    {"a zero line count counts as one", 0, 0, 3, NavKey::Right, Kind::Move, 1},
};

TEST(ListNavigation, ColumnWiseMovesAndEdges) {
    for (const Case& c : kCases) {
        const NavStep step = screens::StepInList(c.at, c.lines, c.rows, c.key);
        EXPECT_EQ(step.kind, c.kind) << c.what;
        if (c.kind == Kind::Move || c.kind == Kind::Stay) {
            EXPECT_EQ(step.index, c.index) << c.what;
        }
    }
}

TEST(ListNavigation, ClampRow) {
    EXPECT_EQ(screens::ClampRow(9, 4), 3);
    EXPECT_EQ(screens::ClampRow(-2, 4), 0);
    EXPECT_EQ(screens::ClampRow(2, 4), 2);
    EXPECT_EQ(screens::ClampRow(5, 0), 0);
}

}  // namespace
