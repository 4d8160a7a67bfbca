#include "editor/database/AniEditGeometry.h"

#include <algorithm>
#include <cmath>

namespace AniEditGeometry {

std::optional<int> PaletteNumber(core::Vec2 content, float sheetWidth, float sheetHeight) {
    if (content.x < 0 || content.y < 0 || content.x >= sheetWidth || content.y >= sheetHeight)
        return std::nullopt;
    const int column = static_cast<int>(std::floor(content.x)) / cellwidth;
    const int row = static_cast<int>(std::floor(content.y)) / cellwidth;
    // A sheet shown wider than five cells still numbers by five a row.
    if (column >= kColumns) return std::nullopt;
    return column + kColumns * row;
}

int NumberCount(float shownHeight) {
    if (!(shownHeight >= cellwidth)) return 0;
    return static_cast<int>(shownHeight) / cellwidth * kColumns;
}

PaletteEdges EdgeDetection(float y, float viewHeight, float sheetHeight) {
    PaletteEdges e;
    e.y = std::min(y, 0.0f);
    e.downShown = true;
    if (viewHeight - e.y >= sheetHeight) {
        e.y = sheetHeight > viewHeight ? viewHeight - sheetHeight : 0;
        e.downShown = false;
    }
    // Decided on the final offset: a sheet shorter than the view pulled back
    // to the top has nothing above it to scroll to.
    e.upShown = e.y < 0;
    return e;
}

CellArrows DetecionLimit(int index, int count) {
    return {index<count - 1, index> 0};
}

core::Vec2 CanvasViewport(core::Vec2 local, core::Vec2 size) {
    const float vx = size.x > 0 ? local.x / size.x : 0.5f;
    const float vy = size.y > 0 ? 1 - local.y / size.y : 0.5f;
    return {std::clamp(vx, 0.0f, 1.0f), std::clamp(vy, 0.0f, 1.0f)};
}

CellPoint CellCoordinates(core::Vec3 world, core::Vec3 origin) {
    // In double: a world point near 1000 keeps only a few decimals in a float,
    // and the hundredths are truncated, not rounded.
    const double x = (static_cast<double>(world.x) - origin.x) * 100;
    const double y = (static_cast<double>(world.y) - origin.y) * 100;
    return {static_cast<int>(x), static_cast<int>(y)};
}

void CanvasTouch::Begin(core::Vec2 position) {
    startdrag_ = false;
    start_ = position;
    lastpos_ = position;
}

bool CanvasTouch::Move(core::Vec2 position, float sensitivity) {
    lastpos_ = position;
    if (startdrag_) return true;
    if (std::fabs(position.x - start_.x) >= sensitivity ||
        std::fabs(position.y - start_.y) >= sensitivity)
        startdrag_ = true;
    return false;
}

bool TapShowsCell(int selected, int before, bool cellMode) {
    if (selected < 0) return false;
    if (selected == before) return !cellMode;
    return true;
}

}  // namespace AniEditGeometry
