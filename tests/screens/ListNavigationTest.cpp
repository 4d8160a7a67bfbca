/*
 * Runs tables of positions and keys through the list navigation helpers, with no window or app.
 * StepInList is checked on plain numbers, since it takes the focused row, the rows per column and
 * the row count, while MoveCursor is checked on a real ui::List whose selection it changes. Each
 * table row carries a description that is printed when its expectation fails.
 */
#include "screens/ListNavigation.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/List.h"

namespace {

using screens::NavStep;
using Kind = NavStep::Kind;

// A focus of -1 means that no row is focused. The index is compared only for Move and Stay, so the
// 0 in the Leave rows is filler.
struct Case {
    const char* what;
    int at, lines, rows;
    InputType key;
    Kind kind;
    int index;
};

// A list of 7 rows in columns of 3: column 0 holds 0 1 2, column 1 3 4 5,
// column 2 holds 6 alone.
const Case kCases[] = {
    {"down inside a column", 0, 3, 7, InputType::DOWN, Kind::Move, 1},
    {"down off a column's foot leaves", 2, 3, 7, InputType::DOWN, Kind::LeaveDown, 0},
    {"down off the last row leaves", 6, 3, 7, InputType::DOWN, Kind::LeaveDown, 0},
    {"up inside a column", 4, 3, 7, InputType::UP, Kind::Move, 3},
    {"up off a column's head leaves", 3, 3, 7, InputType::UP, Kind::LeaveUp, 0},
    {"up with nothing focused leaves", -1, 3, 7, InputType::UP, Kind::LeaveUp, 0},
    {"down with nothing focused starts at 0", -1, 3, 7, InputType::DOWN, Kind::Move, 0},
    {"right jumps a column", 1, 3, 7, InputType::RIGHT, Kind::Move, 4},
    {"right past the end gives the last row", 5, 3, 7, InputType::RIGHT, Kind::Move, 6},
    {"left jumps a column", 4, 3, 7, InputType::LEFT, Kind::Move, 1},
    {"left below 0 gives 0", 1, 3, 7, InputType::LEFT, Kind::Move, 0},
    {"one line a column: down leaves at once", 0, 1, 3, InputType::DOWN, Kind::LeaveDown, 0},
    {"one line a column: right steps a row", 0, 1, 3, InputType::RIGHT, Kind::Move, 1},
    {"empty list: down leaves", -1, 3, 0, InputType::DOWN, Kind::LeaveDown, 0},
    {"no direction stays", 2, 3, 7, InputType::NONE, Kind::Stay, 2},
    {"a zero line count counts as one", 0, 0, 3, InputType::RIGHT, Kind::Move, 1},
};

// Sideways moves add or subtract a whole column and are held inside the list: with 3 lines and 7
// rows, right from 5 would be 8 and gives 6, left from 1 would be -2 and gives 0.
TEST(ListNavigation, ColumnWiseMovesAndEdges) {
    for (const Case& c : kCases) {
        const NavStep step = screens::StepInList(c.at, c.lines, c.rows, c.key);
        EXPECT_EQ(step.kind, c.kind) << c.what;
        if (c.kind == Kind::Move || c.kind == Kind::Stay) {
            EXPECT_EQ(step.index, c.index) << c.what;
        }
    }
}

// An empty list clamps to 0 rather than -1, so the result alone does not prove that a row exists.
TEST(ListNavigation, ClampRow) {
    EXPECT_EQ(screens::ClampRow(9, 4), 3);
    EXPECT_EQ(screens::ClampRow(-2, 4), 0);
    EXPECT_EQ(screens::ClampRow(2, 4), 2);
    EXPECT_EQ(screens::ClampRow(5, 0), 0);
}

// The one-column cursor of the title, menu, ending and save screens.
TEST(ListNavigation, OneColumnCursorStopsAtBothEnds) {
    struct Move {
        const char* what;
        int at;
        InputType key;
        bool moved;
        int after;
    };
    const Move moves[] = {
        {"down", 0, InputType::DOWN, true, 1},
        {"right counts as down", 1, InputType::RIGHT, true, 2},
        {"up", 2, InputType::UP, true, 1},
        {"left counts as up", 1, InputType::LEFT, true, 0},
        {"up at the top stays", 0, InputType::UP, false, 0},
        {"left at the top stays", 0, InputType::LEFT, false, 0},
        {"down at the foot stays", 2, InputType::DOWN, false, 2},
        {"right at the foot stays", 2, InputType::RIGHT, false, 2},
        {"no direction stays", 1, InputType::NONE, false, 1},
        {"down with nothing selected takes the first", -1, InputType::DOWN, true, 0},
        {"up with nothing selected stays", -1, InputType::UP, false, -1},
    };
    // Each case gets its own list, so a selection left by one row of the table cannot reach the
    // next.
    for (const Move& m : moves) {
        auto list = std::make_shared<ui::List>();
        list->SetNumItems(3);
        list->SetSelectedIndex(m.at);
        EXPECT_EQ(screens::MoveCursor(*list, m.key), m.moved) << m.what;
        EXPECT_EQ(list->SelectedIndex(), m.after) << m.what;
    }
    // With three items, down from no selection takes the first; with no items there is nothing to
    // take and the cursor must report no move.
    auto empty = std::make_shared<ui::List>();
    EXPECT_FALSE(screens::MoveCursor(*empty, InputType::DOWN));
}

}  // namespace
