#pragma once
// The editor's brush: the pattern of tiles the map view paints with and its
// translucent preview. Its paint actions go into the history of the map being
// edited when one is handed in, else into one the brush keeps for itself.
#include <memory>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "mapengine/PaintHistory.h"

class TileBrush : public engine::Component {
  public:
    using TileAction = TilePaintAction;
    using ActionPtr = std::shared_ptr<TileAction>;

    // The size of one preview cell in world units (a 32-pixel tile at 100 a unit).
    static constexpr float spritewidth = 0.32f;

    TilePaintTarget* MyAutoTileMap = nullptr;
    ActionPtr BrushAction;
    int width = 0;
    int height = 0;

    // The history paint actions go into; null gives the brush one of its own again.
    void SetHistory(std::shared_ptr<PaintHistory> history);
    PaintHistory& Paints() const { return *history_; }
    // The history's steps against the map the brush paints on (nothing without one).
    void PerformAction(const ActionPtr& action);
    void UndoAction(bool refresh);
    void RedoAction();

    // Pattern from a rectangle of tileset cells (corners in any order).
    void RefreshBrushGizmoFromTileset(int start_x, int start_y, int end_x, int end_y);
    // Pattern copied from a rectangle of the map's edit layer; empty cells are left out.
    void RefreshBrushGizmo(int tile_start_x, int tile_start_y, int tile_end_x, int tile_end_y);
    void RefreshBrushToClear();
    void RefreshBrushEraser() { RefreshBrushToClear(); }

    const std::vector<ActionPtr>& History() const { return history_->Actions(); }
    int ActionIndex() const { return history_->Index(); }
    // The preview sprites, in pattern order.
    std::vector<engine::SpriteRenderer*> PreviewSprites() const;

  private:
    void ClearPreview(std::size_t keep);
    engine::SpriteRenderer* PreviewAt(std::size_t k);
    // Shows tile as the k-th preview sprite, `column` and `row` cells from the
    // brush's corner.
    void ShowPreviewTile(std::size_t k, int tile, int column, int row, engine::Color color);

    std::shared_ptr<PaintHistory> history_ = std::make_shared<PaintHistory>();
    std::vector<engine::Ref<engine::SpriteRenderer>> preview_;
};
