/*
 * Builds the brush's pattern, a TilePaintAction whose cells are relative to the top-left corner,
 * from the tileset, from the map or as a single erasing cell, and keeps a row of preview sprites
 * in step with it. Each refresh starts a new action instead of changing the old one, reuses
 * sprites by index and then drops the surplus. Painting, undo and redo pass through the history to
 * the map in MyAutoTileMap, and do nothing while that is null.
 */
#include "mapengine/TileBrush.h"

#include <algorithm>
#include <cstdlib>
#include <string>

void TilePaintAction::CopyRelative(const TileBrush& brush, int sx, int sy, int x, int y) {
    // A cell the pattern does not hold pushes nothing, so gaps left by empty map cells do not
    // erase what lies under them when painting.
    if (!brush.BrushAction) return;
    if (const TileData* cell = brush.BrushAction->Find(sx, sy)) Push(x, y, cell->Tile_type, false);
}

void TileBrush::SetHistory(std::shared_ptr<PaintHistory> history) {
    // history_ is never left null, which lets Paints, History and the steps below dereference it
    // unchecked.
    history_ = history ? std::move(history) : std::make_shared<PaintHistory>();
}

void TileBrush::PerformAction(const ActionPtr& action) {
    if (MyAutoTileMap) history_->Perform(*MyAutoTileMap, action);
}

void TileBrush::UndoAction(bool refresh) {
    if (MyAutoTileMap) history_->Undo(*MyAutoTileMap, refresh);
}

void TileBrush::RedoAction() {
    if (MyAutoTileMap) history_->Redo(*MyAutoTileMap);
}

std::vector<engine::SpriteRenderer*> TileBrush::PreviewSprites() const {
    std::vector<engine::SpriteRenderer*> out;
    for (const auto& r : preview_)
        if (auto* s = r.Get()) out.push_back(s);
    return out;
}

void TileBrush::ClearPreview(std::size_t keep) {
    for (std::size_t i = keep; i < preview_.size(); ++i)
        if (auto* s = preview_[i].Get()) engine::SceneObject::DestroyImmediate(s->Object());
    // The size check matters: with fewer sprites than keep, resize would grow the list with empty
    // references.
    if (preview_.size() > keep) preview_.resize(keep);
}

// Callers ask for k = 0, 1, 2 and so on without gaps, so a missing sprite is appended exactly at
// index k. Erasing a dead entry moves later sprites down, and they are then reused for earlier
// cells.
engine::SpriteRenderer* TileBrush::PreviewAt(std::size_t k) {
    // Drop sprites destroyed from outside, then reuse in order.
    while (k < preview_.size() && !preview_[k].Get())
        preview_.erase(preview_.begin() + static_cast<long>(k));
    if (k < preview_.size()) return preview_[k].Get();
    auto* o = engine::SceneObject::Create("BrushGizmoPart", Object());
    o->SetLayer(Object()->Layer());
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    preview_.push_back(sprite);
    return sprite;
}

void TileBrush::RefreshBrushGizmoFromTileset(int start_x, int start_y, int end_x, int end_y) {
    const int tsW = MyAutoTileMap ? MyAutoTileMap->TilesetColumns() : 0;
    const int tsH = MyAutoTileMap ? MyAutoTileMap->TilesetRows() : 0;
    BrushAction = std::make_shared<TileAction>();
    width = std::abs(end_x - start_x) + 1;
    height = std::abs(end_y - start_y) + 1;
    // A tileset narrower than one tile has no cells to pick: an empty pattern paints
    // nothing and shows nothing.
    if (tsW <= 0 || tsH <= 0) {
        BrushAction = nullptr;
        width = height = 0;
        ClearPreview(0);
        return;
    }
    // Tiles are numbered row by row from the top left. With 8 columns and corners (3, 2) and (1,
    // 1), first is 1 + 1 * 8 = 9, and the 3 x 2 pattern holds 9, 10, 11 and 17, 18, 19.
    const int first = std::min(start_x, end_x) + std::min(start_y, end_y) * tsW;
    std::size_t k = 0;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c, ++k) {
            const int tile = first + r * tsW + c;
            ShowPreviewTile(k, tile, c, r, {1, 1, 1, 160 / 255.0f});
            BrushAction->Push(c, r, tile, false);
        }
    ClearPreview(k);
}

void TileBrush::ShowPreviewTile(std::size_t k, int tile, int column, int row, engine::Color color) {
    const int tsW = MyAutoTileMap->TilesetColumns(), tsH = MyAutoTileMap->TilesetRows();
    engine::SpriteRenderer* s = PreviewAt(k);
    s->Object()->SetName("BrushGizmoPart" + std::to_string(k));
    s->sprite.texture = MyAutoTileMap->TilesetTexture();
    // Tile rows count from the top but the rect's y counts from the bottom, hence the flip. In a
    // tileset of 8 columns and 4 rows, tile 9 is column 1, row 1, so x = 32 and y = (4 - 1) * 32 -
    // 32 = 64.
    s->sprite.rect = {static_cast<float>((tile % tsW) * 32),
                      static_cast<float>((tsH - tile / tsW) * 32 - 32), 32, 32};
    s->sprite.pivot = {0, 1};
    s->sprite.pixelsPerUnit = 100;
    s->sortingOrder = 50;
    s->color = color;
    s->Object()->SetLocalPosition(
        {static_cast<float>(column) * spritewidth, -static_cast<float>(row) * spritewidth, 0});
}

void TileBrush::RefreshBrushGizmo(int tile_start_x, int tile_start_y, int tile_end_x,
                                  int tile_end_y) {
    const int sx = std::min(tile_start_x, tile_end_x), ex = std::max(tile_start_x, tile_end_x);
    const int sy = std::min(tile_start_y, tile_end_y), ey = std::max(tile_start_y, tile_end_y);
    BrushAction = std::make_shared<TileAction>();
    width = ex - sx + 1;
    height = ey - sy + 1;
    if (!MyAutoTileMap) return;
    const int tsW = MyAutoTileMap->TilesetColumns(), tsH = MyAutoTileMap->TilesetRows();
    const int layer = MyAutoTileMap->CurrentLayer();
    std::size_t k = 0;
    for (int x = sx; x <= ex; ++x)
        for (int y = sy; y <= ey; ++y) {
            const int tile = MyAutoTileMap->GetTile(x, y, layer);
            // k advances only for tiles that are shown, so after a gap a sprite's index no longer
            // equals its cell's place in the rectangle.
            if (tile < 0) continue;
            BrushAction->Push(x - sx, y - sy, tile, false);
            // The tile stays in the pattern even when the tileset has no cells to draw; skipping
            // the preview avoids a division by zero in ShowPreviewTile.
            if (tsW <= 0 || tsH <= 0) continue;
            ShowPreviewTile(k++, tile, x - sx, y - sy,
                            {192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 192 / 255.0f});
        }
    ClearPreview(k);
}

void TileBrush::RefreshBrushToClear() {
    ClearPreview(0);
    BrushAction = std::make_shared<TileAction>();
    // The erasing pattern is one real cell holding -1, not an empty action: CopyRelative finds it
    // and pushes -1, whereas an empty pattern would leave the map as it was.
    BrushAction->Push(0, 0, -1, false);
    width = height = 1;
}
