#pragma once
// The passability rules of a map: which cell sides are closed, and whether a unit step
// from one cell to the next is blocked by tiles.
//
// Positions are world points: cell (x, y) covers world x to x + 1 and -(y + 1) to -y.
// A side s of a cell is closed when the deciding tile's passability byte has bit
// (1 << s): 0 top, 1 right, 2 left, 3 bottom. The deciding tile is the topmost
// non-empty one of layers 2, 1, 0; an over-layer tile (class 2) open on that side
// defers to the tile below. A cell off the map, or one no tile decides, is closed.
#include <array>

#include "engine/Math.h"
#include "mapengine/TileGrid.h"

class Passability {
  public:
    // For a unit step (dx, dy) with k = 2 * dy + dx (up 2, right 1, left -1, down -2):
    // entry k + 3 is the side the step leaves by, entry 3 - k the side it enters by
    // (which, read as a move code, is the route step for that direction: 0 down,
    // 1 left, 2 right, 3 up).
    static constexpr std::array<int, 7> kOffset{3, 3, 2, 0, 1, 0, 0};

    // True when 0 <= x < Width and -Height < y <= 0.
    static bool IsValidTilePos(const TileGrid& grid, engine::Vec3 pos);
    // The cell index of a point: (int)x + Width * (int)(-y), both truncating.
    static int GetIndex(const TileGrid& grid, engine::Vec3 pos);

    // True when the cell at pos blocks side dir (0 to 3).
    static bool IsCollider(const TileGrid& grid, engine::Vec3 pos, int side);
    // Can an actor at pos not leave its cell by the step dir.
    static bool CurCollision(const TileGrid& grid, engine::Vec3 pos, engine::Vec3 dir);
    // Is the next cell closed to the step dir from pos.
    static bool GetNextCollisionAt(const TileGrid& grid, engine::Vec3 pos, engine::Vec3 dir);
    // Is the step from pos toward dir blocked by tiles (leaving or entering).
    static bool GetCollisionAt(const TileGrid& grid, engine::Vec3 pos, engine::Vec3 dir);

    // The side a step leaves by and the side it enters by; -1 for a step that is not
    // one of the four unit steps.
    static int SideLeft(engine::Vec3 dir);
    static int SideEntered(engine::Vec3 dir);
};
