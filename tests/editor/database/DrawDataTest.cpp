#include "editor/database/DrawData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// No graphics context here: the canvas edits its list and counts its draws,
// which is all these tests look at.
constexpr int kColumns = 99;
constexpr int kMax = 1000;

// The point in the middle of column c at value v (so truncation lands on both).
engine::Vec2 At(int c, int v) {
    return {(static_cast<float>(c) + 0.5f) / kColumns, (static_cast<float>(v) + 0.5f) / kMax};
}

struct Canvas {
    std::vector<int> data = std::vector<int>(kColumns, 0);
    DrawData draw{0, 0};
    Canvas() { draw.Init(kColumns, kMax, &data, engine::Color::White()); }
};

TEST(DrawDataTest, AQuickDragFillsTheSkippedColumnsFromTheLowerEnd) {
    struct Case {
        const char* name;
        int fromColumn, fromValue, toColumn, toValue;
        std::vector<int> between;  // the columns strictly between, left to right
    };
    const Case cases[] = {
        {"rising to the right", 10, 100, 14, 200, {125, 150, 175}},
        {"falling to the right", 10, 200, 14, 100, {175, 150, 125}},
        {"rising to the left", 14, 100, 10, 200, {175, 150, 125}},
        {"uneven step falls short of the top", 10, 100, 14, 110, {102, 104, 106}},
        {"falling, uneven", 20, 110, 24, 100, {106, 104, 102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        canvas.draw.OnMouseDown(At(c.fromColumn, c.fromValue));
        canvas.draw.OnMouseMove(At(c.toColumn, c.toValue));
        EXPECT_EQ(canvas.data[c.fromColumn], c.fromValue);
        EXPECT_EQ(canvas.data[c.toColumn], c.toValue);
        const int left = std::min(c.fromColumn, c.toColumn);
        std::vector<int> between(canvas.data.begin() + left + 1,
                                 canvas.data.begin() + left + 1 + c.between.size());
        EXPECT_EQ(between, c.between);
        // Nothing outside the drag is touched.
        EXPECT_EQ(canvas.data[left - 1], 0);
        EXPECT_EQ(canvas.data[std::max(c.fromColumn, c.toColumn) + 1], 0);
    }
}

TEST(DrawDataTest, TheRightEdgeAndPointsThatSetNothingAreNoOps) {
    Canvas canvas;
    const int before = canvas.draw.Draws();
    canvas.draw.OnMouseDown({1.0f, 0.5f});
    canvas.draw.OnMouseMove({1.0f, 0.9f});
    EXPECT_EQ(canvas.data, std::vector<int>(kColumns, 0));
    EXPECT_EQ(canvas.draw.Draws(), before);
    // A press on the value a column already holds draws nothing, but the next
    // drag fills from that column.
    canvas.data[30] = 400;
    canvas.draw.OnMouseDown(At(30, 400));
    EXPECT_EQ(canvas.draw.Draws(), before);
    EXPECT_EQ(canvas.draw.lastx, 30);
    canvas.draw.OnMouseMove(At(33, 700));
    EXPECT_EQ(canvas.data[31], 500);
    EXPECT_EQ(canvas.data[32], 600);
    EXPECT_EQ(canvas.draw.Draws(), before + 1);
    // A drag that stays in one column with its value draws nothing.
    canvas.draw.OnMouseMove(At(33, 700));
    EXPECT_EQ(canvas.draw.Draws(), before + 1);
}

TEST(DrawDataTest, APressAtTheBottomSetsZeroAndOneAtTheTopSetsTheMaximum) {
    Canvas canvas;
    canvas.data[5] = 50;
    canvas.draw.OnMouseDown({5.5f / kColumns, 0.0f});
    EXPECT_EQ(canvas.data[5], 0);
    canvas.draw.OnMouseDown({5.5f / kColumns, 1.0f});
    EXPECT_EQ(canvas.data[5], kMax);
    // Outside the canvas counts as its edge.
    canvas.draw.OnMouseDown({-0.2f, 2.0f});
    EXPECT_EQ(canvas.data[0], kMax);
}

TEST(DrawDataTest, AShortListShowsTheLowestValueBeyondItsEndAndIsNotGrown) {
    std::vector<int> data = {7, 8, 9};
    DrawData draw(0, 0);
    draw.Init(kColumns, kMax, &data, engine::Color::White());
    EXPECT_EQ(draw.ValueAt(1), 8);
    EXPECT_EQ(draw.ValueAt(3), DrawData::kPadValue);
    EXPECT_EQ(draw.ValueAt(98), DrawData::kPadValue);
    draw.OnMouseDown(At(50, 300));
    draw.OnMouseMove(At(60, 300));
    EXPECT_EQ(data, (std::vector<int>{7, 8, 9}));
    // A drag from the list's last column far past its end fills nothing past it.
    draw.OnMouseDown(At(2, 9));
    draw.OnMouseMove(At(1, 500));
    EXPECT_EQ(data, (std::vector<int>{7, 500, 9}));
}

}  // namespace
