#pragma once
// What the map editor paints with and keeps of its painting: the surface a paint
// action writes on, the action itself, and the undo and redo history of one map.
//
// A paint action is a list of cell changes that remembers each cell's previous tile
// the first time it is applied, so that undo writes back exactly what was there and
// redo writes the same layer again whatever the edit layer is by then. The history
// belongs to the map being edited, not to the view that paints it: the editor hands
// its map's history to the view, which keeps one of its own otherwise.
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture;
}
class TileBrush;

// What a brush paints on: the map view's tile layers and its chunk rebuilds. Every
// read outside the map or its layers answers -1 (a missing layer reads as empty).
class TilePaintTarget {
  public:
    virtual ~TilePaintTarget() = default;
    virtual int MapTilesWidth() const = 0;
    virtual int MapTilesHeight() const = 0;
    // The edit layer: 0..2 tile layers, 3 the event layer (nothing is painted there).
    virtual int CurrentLayer() const = 0;
    virtual int GetTile(int x, int y, int layer) const = 0;
    // Writes a tile; cells off the map and layers outside 0..2 are left alone.
    virtual void SetTile(int x, int y, int layer, int tile) = 0;
    // Marks the chunks of a cell rectangle (clipped to the map) for rebuilding.
    virtual void RefreshTile(int sx, int sy, int ex, int ey, int layer) = 0;
    virtual void UpdateChunks() = 0;
    // The tileset image and its size in 32-pixel tiles, for the preview.
    virtual std::shared_ptr<engine::Texture> TilesetTexture() const = 0;
    virtual int TilesetColumns() const = 0;
    virtual int TilesetRows() const = 0;
};

class TilePaintAction {
  public:
    struct TileData {
        int Tile_x = 0;
        int Tile_y = 0;
        int Tile_type = -1;
        int Tile_layer = 0;
        // -2 until the entry is first applied.
        int Tile_type_prev = -2;
    };
    std::vector<TileData> aTileData;

    // With over, an entry already held for the cell only takes the new tile.
    void Push(int tile_x, int tile_y, int tileId, bool over);
    // Stamps a pattern with its cell (0, 0) at (tile_x, tile_y).
    void CopyRelative(const TilePaintAction& action, int tile_x, int tile_y);
    // Puts the brush's pattern cell (sx, sy) at map cell (x, y); nothing when the
    // pattern has no such cell.
    void CopyRelative(const TileBrush& brush, int sx, int sy, int x, int y);
    void DoAction(TilePaintTarget& map);
    // Writes the recorded previous tiles back and marks their chunks.
    void UndoAction(TilePaintTarget& map);
    // Marks, on the edit layer, the chunks of the entries shifted by (x, y).
    void RefreshTile(TilePaintTarget& map, int x, int y) const;
    // The pattern entry at a pattern position, or null.
    const TileData* Find(int x, int y) const;

  private:
    static long long Key(int x, int y) {
        return (static_cast<long long>(x) << 32) ^ static_cast<unsigned int>(y);
    }
    std::unordered_map<long long, int> index_;
};

class PaintHistory {
  public:
    using ActionPtr = std::shared_ptr<TilePaintAction>;

    // Applies an action and keeps it. The action already on top is applied again
    // instead (a growing pen stroke stays one entry); any other drops the undone
    // actions first.
    void Perform(TilePaintTarget& map, const ActionPtr& action);
    // Takes the latest applied action back; with refresh the chunks are rebuilt at once.
    void Undo(TilePaintTarget& map, bool refresh);
    // Applies the latest undone action again and rebuilds the chunks it touched.
    void Redo(TilePaintTarget& map);

    const std::vector<ActionPtr>& Actions() const { return actions_; }
    // The latest applied action's place in Actions(); -1 when none is applied.
    int Index() const { return index_; }

  private:
    std::vector<ActionPtr> actions_;
    int index_ = -1;
};
