/*
 * Applies, reverts and reapplies tile paint through a TilePaintTarget. An action records the old
 * tile and layer of a cell when it first writes it, and both undo and redo rely on that record.
 * PaintHistory keeps the actions in one list with index_ on the latest applied one, so everything
 * after index_ is what Redo can still bring back.
 */
#include "mapengine/PaintHistory.h"

#include <algorithm>
#include <climits>

namespace {

struct CellBounds {
    // The inverted start values let the first Add set all four edges, and they double as the sign
    // that nothing was added.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    int layer = -1;
    bool Empty() const { return minX > maxX; }
    void Add(int x, int y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

bool OnMap(const TilePaintTarget& map, int x, int y) {
    return x >= 0 && y >= 0 && x < map.MapTilesWidth() && y < map.MapTilesHeight();
}

}  // namespace

void TilePaintAction::Push(int tile_x, int tile_y, int tileId, bool over) {
    const long long key = Key(tile_x, tile_y);
    if (over) {
        auto found = index_.find(key);
        if (found != index_.end()) {
            // Only the new tile changes; the recorded previous tile stays, so undo still reaches
            // the state before the stroke.
            aTileData[static_cast<std::size_t>(found->second)].Tile_type = tileId;
            return;
        }
    }
    // emplace leaves an existing key alone, so after a repeated push without over the index still
    // leads to the cell's first entry.
    index_.emplace(key, static_cast<int>(aTileData.size()));
    aTileData.push_back({tile_x, tile_y, tileId, 0, -2});
}

void TilePaintAction::CopyRelative(const TilePaintAction& action, int tile_x, int tile_y) {
    for (const TileData& d : action.aTileData)
        Push(tile_x + d.Tile_x, tile_y + d.Tile_y, d.Tile_type, true);
}

const TilePaintAction::TileData* TilePaintAction::Find(int x, int y) const {
    auto found = index_.find(Key(x, y));
    return found == index_.end() ? nullptr : &aTileData[static_cast<std::size_t>(found->second)];
}

void TilePaintAction::DoAction(TilePaintTarget& map) {
    for (TileData& d : aTileData) {
        if (!OnMap(map, d.Tile_x, d.Tile_y)) continue;
        // Recorded once only. If tile 5 is painted over 3 and the action is applied again, a
        // second reading would store 5 and undo could no longer restore 3.
        if (d.Tile_type_prev == -2) {
            d.Tile_layer = map.CurrentLayer();
            d.Tile_type_prev = map.GetTile(d.Tile_x, d.Tile_y, d.Tile_layer);
        }
        map.SetTile(d.Tile_x, d.Tile_y, d.Tile_layer, d.Tile_type);
    }
}

void TilePaintAction::UndoAction(TilePaintTarget& map) {
    // Entries are undone last first, so a cell listed twice ends with the tile it had
    // before the action.
    CellBounds bounds;
    for (auto it = aTileData.rbegin(); it != aTileData.rend(); ++it) {
        // Entries that were off the map when applied were never written, so there is nothing to
        // restore.
        if (it->Tile_type_prev == -2) continue;
        map.SetTile(it->Tile_x, it->Tile_y, it->Tile_layer, it->Tile_type_prev);
        bounds.Add(it->Tile_x, it->Tile_y);
        bounds.layer = it->Tile_layer;
    }
    // Only the chunks under the changed cells can have changed.
    if (!bounds.Empty())
        map.RefreshTile(bounds.minX, bounds.minY, bounds.maxX, bounds.maxY, bounds.layer);
}

void TilePaintAction::RefreshTile(TilePaintTarget& map, int x, int y) const {
    CellBounds bounds;
    for (const TileData& d : aTileData) bounds.Add(d.Tile_x + x, d.Tile_y + y);
    // Pattern entries may never have been applied and then have no layer of their own, hence the
    // edit layer.
    if (!bounds.Empty())
        map.RefreshTile(bounds.minX, bounds.minY, bounds.maxX, bounds.maxY, map.CurrentLayer());
}

void PaintHistory::Perform(TilePaintTarget& map, const ActionPtr& action) {
    if (!action) return;
    if (index_ >= 0 && index_ < static_cast<int>(actions_.size()) &&
        actions_[static_cast<std::size_t>(index_)] == action) {
        action->DoAction(map);
        return;
    }
    // With index_ 1 and four actions, the first two stay and the new one becomes number 2; with
    // index_ -1 the whole list is cleared.
    actions_.resize(static_cast<std::size_t>(index_ + 1));
    actions_.push_back(action);
    ++index_;
    action->DoAction(map);
}

void PaintHistory::Undo(TilePaintTarget& map, bool refresh) {
    if (index_ < 0) return;
    actions_[static_cast<std::size_t>(index_)]->UndoAction(map);
    if (refresh) map.UpdateChunks();
    // The action stays in the list, where Redo finds it.
    --index_;
}

void PaintHistory::Redo(TilePaintTarget& map) {
    if (index_ + 1 >= static_cast<int>(actions_.size())) return;
    ++index_;
    TilePaintAction& action = *actions_[static_cast<std::size_t>(index_)];
    action.DoAction(map);
    // DoAction writes tiles without marking chunks, so the changed rectangle is gathered here from
    // the entries that were applied.
    CellBounds bounds;
    for (const auto& d : action.aTileData)
        if (d.Tile_type_prev != -2 && OnMap(map, d.Tile_x, d.Tile_y)) {
            bounds.Add(d.Tile_x, d.Tile_y);
            bounds.layer = d.Tile_layer;
        }
    if (!bounds.Empty())
        map.RefreshTile(bounds.minX, bounds.minY, bounds.maxX, bounds.maxY, bounds.layer);
    map.UpdateChunks();
}
