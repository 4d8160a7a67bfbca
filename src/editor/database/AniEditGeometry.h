#pragma once
// The arithmetic of the animation frame editor, kept apart from its widgets so
// it can be checked without a window: the palette (a 5-cell-wide sheet shown
// 720 UI pixels wide, 144 pixels a cell, scrolled three rows at a time), the
// arrow buttons, the canvas's point mapping and the tap-or-drag decision of a
// touch on the canvas.
#include <optional>

#include "core/Geometry.h"

namespace AniEditGeometry {

// The size in UI pixels of one sheet cell in the palette.
inline constexpr int cellwidth = 144;
// The palette assumes sheets this many cells wide.
inline constexpr int kColumns = 5;
// One press of a palette arrow scrolls three rows.
inline constexpr float kScrollStep = 3 * cellwidth;
// What the mini camera shows of the animation around its origin: 576 x 600
// hundredths of a world unit, centred.
inline constexpr float kCanvasWidth = 576;
inline constexpr float kCanvasHeight = 600;

// The sheet cell under a point of the palette content (UI pixels from its
// top-left), numbered row by row; none outside the shown sheet.
std::optional<int> PaletteNumber(core::Vec2 content, float sheetWidth, float sheetHeight);

// How many cell numbers the number list offers for a sheet shown `shownHeight`
// pixels high: five for every whole row.
int NumberCount(float shownHeight);

// The palette's vertical content offset (0 at the top, negative when scrolled
// down) kept within the sheet, and which arrows that leaves useful.
struct PaletteEdges {
    float y = 0;
    bool upShown = false;
    bool downShown = false;
};
PaletteEdges EdgeDetection(float y, float viewHeight, float sheetHeight);

// The cell-mode arrows for the selected cell of a frame of `count` cells: the
// down arrow steps to the previous cell, the up arrow to the next.
struct CellArrows {
    bool upShown = false;
    bool downShown = false;
};
CellArrows DetecionLimit(int index, int count);

// A point of the canvas element (UI pixels, y downwards, from its top-left) as
// a viewport point of the mini camera (fractions, y upwards), clamped to the
// canvas's edges.
core::Vec2 CanvasViewport(core::Vec2 local, core::Vec2 size);

// A world point of the canvas in a cell's coordinates: hundredths of a world
// unit from the animation's origin at `origin`, truncated.
struct CellPoint {
    int x = 0, y = 0;
    friend bool operator==(CellPoint, CellPoint) = default;
};
CellPoint CellCoordinates(core::Vec3 world, core::Vec3 origin);

// Tells a tap on the canvas from a drag. Every touch measures its movement from
// where it began, so a finger that shakes by a pixel stays a tap however the
// touch before it ended, and a slow drag still becomes one.
class CanvasTouch {
  public:
    void Begin(core::Vec2 position);
    // A move of the touch; true when it moves the picked cell. The move that
    // crosses the threshold only turns the touch into a drag.
    bool Move(core::Vec2 position, float sensitivity);
    // Whether the touch has become a drag.
    bool startdrag() const { return startdrag_; }
    // The position of the latest event of the touch.
    core::Vec2 lastpos() const { return lastpos_; }

  private:
    bool startdrag_ = false;
    core::Vec2 start_;
    core::Vec2 lastpos_;
};

// What a tap (no drag) on the canvas leaves: true for cell mode on the cell
// now selected, false for palette mode. `selected` is the cell under the
// finger (-1 none), `before` the cell selected before the touch.
bool TapShowsCell(int selected, int before, bool cellMode);

}  // namespace AniEditGeometry
