/*
 * Checks the arithmetic behind an animation editor's palette and canvas with plain numbers, so no
 * window, package or screen is needed. The palette tests turn touches and scroll offsets into cell
 * numbers, clamped positions and arrow visibility; the canvas tests turn points into viewport and
 * cell coordinates and tell taps from drags. Most tests walk a table of cases and name the failing
 * row through SCOPED_TRACE. Only the touch tests carry state from call to call: a CanvasTouch
 * needs Begin before its moves, and Begin must clear what the last touch left.
 */
#include "editor/database/AniEditGeometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace AniEditGeometry;

// A 960 x 768 sheet (5 x 4 cells) shown at the palette's width.
constexpr float kShownWidth = 720;
// 960 shown at 720 is a scale of 0.75, so a 192-pixel cell is shown 144 wide and four rows make
// 576.
constexpr float kShownHeight = 576;
// The palette's visible height in the editor's layout.
constexpr float kView = 418;

// The number is row * 5 + column, with both rounded down: (300, 200) lies in column 2 of row 1 and
// gives 7. The lower edge is exclusive, so y 576 has no number, and x -1 must give none instead of
// being rounded into column 0.
TEST(AniEditGeometryTest, PaletteTouchesNumberCellsRowByRowFiveARow) {
    struct Case {
        const char* name;
        core::Vec2 at;
        std::optional<int> number;
    };
    const Case cases[] = {
        {"first cell", {0, 0}, 0},
        {"third column, second row", {300, 200}, 7},
        {"a fraction short of the next cell", {143.9f, 143.9f}, 0},
        {"last cell", {719, 575}, 19},
        {"below the sheet", {300, 576}, std::nullopt},
        {"far below the sheet", {10, 900}, std::nullopt},
        {"left of the sheet", {-1, 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaletteNumber(c.at, kShownWidth, kShownHeight), c.number);
    }
}

// Only rows that fit completely count, five cells each: 575.9 / 144 is just under 4, so three rows
// give 15. Zero and negative heights give 0.
TEST(AniEditGeometryTest, TheNumberListCountsWholeRowsOfTheShownSheet) {
    struct Case {
        float height;
        int count;
    };
    const Case cases[] = {{576, 20}, {575.9f, 15}, {144, 5}, {143.99f, 0}, {0, 0}, {-10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(NumberCount(c.height), c.count);
    }
}

// y is 0 at the top and falls as the palette scrolls down, to a lowest value of view minus sheet:
// 418 - 576 = -158, so -432 is pulled back to -158. For a sheet shorter than the view that limit
// is positive (418 - 300 = 118), and the top must win, giving 0. An arrow shows only if there is
// something left to scroll to on its side, judged after the clamping.
TEST(AniEditGeometryTest, EdgeDetectionKeepsThePaletteOnTheSheet) {
    struct Case {
        const char* name;
        float y, sheet;
        PaletteEdges want;
    };
    const Case cases[] = {
        {"top of a tall sheet", 0, 576, {0, false, true}},
        {"scrolled past the top", 432, 576, {0, false, true}},
        {"one step down reaches the bottom", -432, 576, {kView - 576, true, false}},
        {"a long sheet in its middle", -432, 1440, {-432, true, true}},
        {"a long sheet past its bottom", -1296, 1440, {kView - 1440, true, false}},
        // Pulled back to the top, a short sheet leaves nothing to scroll to either way.
        {"a short sheet scrolled down", -432, 300, {0, false, false}},
        {"a short sheet at rest", 0, 300, {0, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaletteEdges e = EdgeDetection(c.y, kView, c.sheet);
        EXPECT_FLOAT_EQ(e.y, c.want.y);
        EXPECT_EQ(e.upShown, c.want.upShown);
        EXPECT_EQ(e.downShown, c.want.downShown);
    }
}

// Up leads to higher indices and down to lower ones, so the first of three cells shows only the up
// arrow.
TEST(AniEditGeometryTest, CellArrowsStopAtTheFirstAndLastCell) {
    struct Case {
        const char* name;
        int index, count;
        bool up, down;
    };
    const Case cases[] = {
        {"first of three", 0, 3, true, false},
        {"middle of three", 1, 3, true, true},
        {"last of three", 2, 3, false, true},
        {"the only cell", 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CellArrows a = DetecionLimit(c.index, c.count);
        EXPECT_EQ(a.upShown, c.up);
        EXPECT_EQ(a.downShown, c.down);
    }
}

// Local y grows downwards and viewport y upwards, so y becomes 1 - y / 750 before clamping to
// 0..1. The point (-50, 900) gives about -0.07 and -0.2, and both become 0.
TEST(AniEditGeometryTest, CanvasPointsAreClampedToTheCanvasWithYUpwards) {
    const core::Vec2 size{720, 750};
    struct Case {
        const char* name;
        core::Vec2 local, viewport;
    };
    const Case cases[] = {
        {"middle", {360, 375}, {0.5f, 0.5f}},
        {"top-left corner", {0, 0}, {0, 1}},
        {"bottom-right corner", {720, 750}, {1, 0}},
        {"beyond the left and the bottom", {-50, 900}, {0, 0}},
        {"beyond the right and the top", {800, -20}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::Vec2 v = CanvasViewport(c.local, size);
        EXPECT_FLOAT_EQ(v.x, c.viewport.x);
        EXPECT_FLOAT_EQ(v.y, c.viewport.y);
    }
}

// Each offset from the origin is multiplied by 100 and cut towards zero: -0.019 gives -1, where
// rounding down would give -2. At the canvas's edges, 1002.88f and 997.12f are stored slightly
// farther from 1000 than written, so truncation still yields 288 and -288.
TEST(AniEditGeometryTest, CellCoordinatesAreHundredthsFromTheOriginTruncated) {
    const core::Vec3 origin{1000, 1000, -10};
    struct Case {
        core::Vec3 world;
        CellPoint cell;
    };
    const Case cases[] = {
        {{1000, 1000, -10}, {0, 0}},
        {{1001.5f, 999, -10}, {150, -100}},
        // The canvas's edges: a float this far from zero holds them only approximately.
        {{1002.88f, 1003, -10}, {288, 300}},
        {{997.12f, 997, -10}, {-288, -300}},
        {{1000.019f, 999.981f, -10}, {1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y);
        EXPECT_EQ(CellCoordinates(c.world, origin), c.cell);
    }
}

// A touch given as its begin and its moves.
struct Gesture {
    core::Vec2 begin;
    // Absolute positions, not offsets from the one before.
    std::vector<core::Vec2> moves;
};

// What counts is the distance from the touch's own begin, and reaching the threshold exactly is
// enough. The slow drag never moves more than 2 pixels at once but ends 10 away, so it is a drag;
// the back-and-forth touch travels much farther in total but stays within 9, so it is not.
TEST(AniEditGeometryTest, ATouchBecomesADragByItsOwnMovementOnly) {
    struct Case {
        const char* name;
        Gesture before;  // the touch that came first
        Gesture touch;
        float sensitivity;
        bool dragged;
    };
    const Case cases[] = {
        // The previous touch ended 300 pixels away: the new touch's first move
        // must not count that distance.
        {"a jittery tap after a long drag",
         {{100, 100}, {{250, 250}, {400, 400}}},
         {{100, 100}, {{101, 100}, {100, 101}}},
         10,
         false},
        {"a jittery tap with the mouse",
         {{600, 50}, {{600, 700}}},
         {{100, 100}, {{104, 100}}},
         5,
         false},
        {"a flick", {{0, 0}, {}}, {{100, 100}, {{100, 110}}}, 10, true},
        {"a slow drag, a pixel at a time",
         {{0, 0}, {}},
         {{100, 100}, {{101, 100}, {102, 100}, {104, 100}, {106, 100}, {108, 100}, {110, 100}}},
         10,
         true},
        {"back and forth within the threshold",
         {{0, 0}, {}},
         {{100, 100}, {{109, 100}, {91, 100}, {100, 109}, {100, 91}}},
         10,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One object takes both touches, so anything Begin fails to reset shows up in the second.
        CanvasTouch touch;
        touch.Begin(c.before.begin);
        for (core::Vec2 p : c.before.moves) touch.Move(p, c.sensitivity);
        touch.Begin(c.touch.begin);
        for (core::Vec2 p : c.touch.moves) touch.Move(p, c.sensitivity);
        EXPECT_EQ(touch.startdrag(), c.dragged);
    }
}

// Move returns true only if the drag had already started before the call. With a threshold of 10,
// the move to 103 is too short, the one to 115 starts the drag but still returns false, and the
// one to 116 is the first to move something.
TEST(AniEditGeometryTest, TheMoveThatStartsADragMovesNothingTheNextOnesDo) {
    CanvasTouch touch;
    touch.Begin({100, 100});
    EXPECT_FALSE(touch.Move({103, 100}, 10));
    EXPECT_FALSE(touch.Move({115, 100}, 10));
    EXPECT_TRUE(touch.startdrag());
    EXPECT_TRUE(touch.Move({116, 100}, 10));
    EXPECT_EQ(touch.lastpos(), (core::Vec2{116, 100}));
    // A new touch starts as a tap again.
    touch.Begin({10, 10});
    EXPECT_FALSE(touch.startdrag());
}

// A selected value of -1 means the tap hit no cell, which never shows one. A hit shows the cell,
// except when it is the cell already selected in cell mode: that second tap leaves the mode.
TEST(AniEditGeometryTest, ATapEntersOrLeavesCellMode) {
    struct Case {
        const char* name;
        int selected, before;
        bool cellMode, showsCell;
    };
    const Case cases[] = {
        {"empty canvas in palette mode", -1, 2, false, false},
        {"empty canvas in cell mode", -1, 2, true, false},
        {"a new cell from palette mode", 1, 0, false, true},
        {"a new cell in cell mode", 1, 0, true, true},
        {"the selected cell again in cell mode", 2, 2, true, false},
        {"the selected cell again in palette mode", 2, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TapShowsCell(c.selected, c.before, c.cellMode), c.showsCell);
    }
}

}  // namespace
