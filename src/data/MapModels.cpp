/*
 * Converts between cells, list indexes and world positions, where world y falls as the row number
 * grows.
 */
#include "data/MapModels.h"

#include <cmath>

#include "data/CheckedAccess.h"
#include "data/Config.h"

bool MapInfoModel::IsValidTilePos(int x, int y) const {
    return x >= 0 && y >= 0 && x < Width && y < Height;
}

bool MapInfoModel::IsValidTilePos(float x, float y) const {
    return x >= 0 && y >= 0 && x < static_cast<float>(Width) && y < static_cast<float>(Height);
}

// With Height 10, a world y of -9.5 lies in the last row and -10 is already outside.
bool MapInfoModel::IsValidTilePos(const core::Vec3& world) const {
    return world.x >= 0 && world.y <= 0 && world.x < static_cast<float>(Width) &&
           -world.y < static_cast<float>(Height);
}

int MapInfoModel::GetMapTile(int x, int y, int layer) const {
    if (!IsValidTilePos(x, y) || !MapTileList) return -2;
    const auto* cells = CheckedAt(*MapTileList, layer);
    if (!cells) return -2;
    // Widened before the multiplication, so a large row times Width cannot overflow int.
    return CheckedGet(*cells, static_cast<long long>(x) + static_cast<long long>(y) * Width, -2);
}

int MapInfoModel::GetIndex(const core::Vec3& world) const {
    // Far outside any map a position has no cell; it must not overflow either.
    const double x = std::trunc(static_cast<double>(world.x));
    // Truncation drops the position inside the cell: with Width 10, (3.7, -2.4) gives 3 + 10 x 2 =
    // 23. Only the int range is tested here, not the edges of the map.
    const double y = std::trunc(-static_cast<double>(world.y));
    const double index = x + static_cast<double>(Width) * y;
    if (!std::isfinite(index) || index < -2147483648.0 || index > 2147483647.0) return -1;
    return static_cast<int>(index);
}

core::Vec3 MapInfoModel::GetPos(int index) const {
    // A width of zero would divide by zero below.
    if (Width <= 0) return core::Vec3{Config::EventPosOffset.x, Config::EventPosOffset.y, 0};
    // The reverse of GetIndex: index 23 with Width 10 is column 3, row 2.
    return core::Vec3{Config::EventPosOffset.x + static_cast<float>(index % Width),
                      Config::EventPosOffset.y - static_cast<float>(index / Width), 0};
}
