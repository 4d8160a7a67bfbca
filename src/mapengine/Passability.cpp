#include "mapengine/Passability.h"

namespace {

// k = 2 * dy + dx of a step, or a value outside -3..3 for anything but a unit step
// (a diagonal or a longer step has no side in the table).
int StepKey(engine::Vec3 dir) {
    int dx = static_cast<int>(dir.x);
    int dy = static_cast<int>(dir.y);
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx != 0 && dy != 0)) return 100;
    return 2 * dy + dx;
}

}  // namespace

bool Passability::IsValidTilePos(const TileGrid& grid, engine::Vec3 pos) {
    return pos.x >= 0 && pos.x < static_cast<float>(grid.Width()) && pos.y <= 0 &&
           pos.y > -static_cast<float>(grid.Height());
}

int Passability::GetIndex(const TileGrid& grid, engine::Vec3 pos) {
    return static_cast<int>(pos.x) + grid.Width() * static_cast<int>(-pos.y);
}

bool Passability::IsCollider(const TileGrid& grid, engine::Vec3 pos, int side) {
    if (!IsValidTilePos(grid, pos)) return true;
    if (side < 0 || side > 3) return true;
    const int cell = GetIndex(grid, pos);
    const int colliders = grid.ColliderCount();
    for (int layer = 2; layer >= 0; --layer) {
        const int tile = grid.TileAt(layer, cell);
        if (tile < 0 || tile >= colliders) continue;
        // A tile whose layer class is unknown is no tile at all: it neither opens nor
        // closes the cell.
        const int layerClass = grid.LayerClass(tile);
        if (layerClass < 0 || layerClass > 2) continue;
        const int bits = grid.Collider(tile);
        if (bits < 0) continue;
        if (bits & (1 << side)) return true;
        if (layerClass != 2) return false;
    }
    return true;
}

int Passability::SideLeft(engine::Vec3 dir) {
    const int k = StepKey(dir);
    return (k >= -3 && k <= 3) ? kOffset[static_cast<std::size_t>(k + 3)] : -1;
}

int Passability::SideEntered(engine::Vec3 dir) {
    const int k = StepKey(dir);
    return (k >= -3 && k <= 3) ? kOffset[static_cast<std::size_t>(3 - k)] : -1;
}

bool Passability::CurCollision(const TileGrid& grid, engine::Vec3 pos, engine::Vec3 dir) {
    return IsCollider(grid, pos, SideLeft(dir));
}

bool Passability::GetNextCollisionAt(const TileGrid& grid, engine::Vec3 pos, engine::Vec3 dir) {
    return IsCollider(grid, pos + dir, SideEntered(dir));
}

bool Passability::GetCollisionAt(const TileGrid& grid, engine::Vec3 pos, engine::Vec3 dir) {
    return CurCollision(grid, pos, dir) || GetNextCollisionAt(grid, pos, dir);
}
