#pragma once
// The editor's brush: the pattern of tiles the map view paints with, its translucent
// preview, and the undo and redo history of paint actions.
//
// A paint action is a list of cell changes that remembers each cell's previous tile
// the first time it is applied, so that undo writes back exactly what was there and
// redo writes the same layer again whatever the edit layer is by then.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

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

class TileBrush : public engine::Component {
  public:
    class TileAction {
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
        void CopyRelative(const TileAction& action, int tile_x, int tile_y);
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
    using ActionPtr = std::shared_ptr<TileAction>;

    // The size of one preview cell in world units (a 32-pixel tile at 100 a unit).
    static constexpr float spritewidth = 0.32f;

    TilePaintTarget* MyAutoTileMap = nullptr;
    ActionPtr BrushAction;
    int width = 0;
    int height = 0;

    // Applies an action and keeps it in the history. The action already on top is
    // applied again instead (a growing pen stroke stays one entry); any other drops
    // the undone actions first.
    void PerformAction(const ActionPtr& action);
    void UndoAction(bool refresh);
    void RedoAction();

    // Pattern from a rectangle of tileset cells (corners in any order).
    void RefreshBrushGizmoFromTileset(int start_x, int start_y, int end_x, int end_y);
    // Pattern copied from a rectangle of the map's edit layer; empty cells are left out.
    void RefreshBrushGizmo(int tile_start_x, int tile_start_y, int tile_end_x, int tile_end_y);
    void RefreshBrushToClear();
    void RefreshBrushEraser() { RefreshBrushToClear(); }

    const std::vector<ActionPtr>& History() const { return m_actionsHistoric; }
    int ActionIndex() const { return m_actionIdx; }
    // The preview sprites, in pattern order.
    std::vector<engine::SpriteRenderer*> PreviewSprites() const;

  private:
    void ClearPreview(std::size_t keep);
    engine::SpriteRenderer* PreviewAt(std::size_t k);
    // Shows tile as the k-th preview sprite, `column` and `row` cells from the
    // brush's corner.
    void ShowPreviewTile(std::size_t k, int tile, int column, int row, engine::Color color);

    std::vector<ActionPtr> m_actionsHistoric;
    int m_actionIdx = -1;
    std::vector<engine::Ref<engine::SpriteRenderer>> preview_;
};
