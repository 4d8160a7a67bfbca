/*
 * Turns touches on the tileset picture into the map's brush. TouchStart finds the cell through
 * Cell and sets a brush of that one cell, or the clear brush if the cell looks transparent. A
 * quick second tap on the same cell starts a drag selection, which TouchMove stretches from the
 * first cell until the touch ends or the panel scrolls. The map is kept from being operated
 * between TouchStart and TouchEnd, and the select box is moved along with the brush.
 */
#include "editor/map/MapPalette.h"

#include <algorithm>
#include <cstdlib>

#include "editor/map/MapBarGestures.h"
#include "engine/App.h"
#include "engine/Image.h"
#include "ui/Image.h"
#include "ui/Loader.h"
#include "ui/ScrollPane.h"
#include "ui/Texture.h"

// paletteLife_ watches the panel that palette_ only refers to, so the destructor can tell whether
// it still exists. The three lasting listeners go into the caller's wiring; the move listener of a
// drag is held here in dragMove_.
MapPalette::MapPalette(EventEditor::UI_Tileset& palette, engine::Ref<TileMapManager> map,
                       ui::Connections& wiring)
    : palette_(palette), paletteLife_(palette.weak_from_this()), map_(map) {
    palette_.SetTouchable(true);
    wiring.Listen(&palette_, ui::Events::kTouchBegin,
                  ui::EventCallback::Method(this, &MapPalette::TouchStart));
    wiring.Listen(&palette_, ui::Events::kTouchEnd,
                  ui::EventCallback::Method(this, &MapPalette::TouchEnd));
    wiring.Listen(&palette_, ui::Events::kScroll,
                  ui::EventCallback::Method(this, &MapPalette::Scrolled));
}

MapPalette::~MapPalette() {
    // The panel is kept for the next opening: it scrolls by touch again.
    dragMove_.Release();
    if (paletteLife_.expired()) return;
    if (auto* pane = palette_.GetScrollPane()) pane->touchEffect = true;
}

// Does nothing when the icon already shows this very texture. Without an image only the sizes are
// set; the content height never falls below kMinPaletteHeight, so a short tileset still fills that
// much.
void MapPalette::ShowImage() {
    TileMapManager* map = map_.Get();
    if (!map) return;
    std::shared_ptr<engine::Texture> image = map->TilesetTexture();
    const auto& shown = palette_.m_icon->GetTexture();
    if (shown && shown.texture->EngineTexture() == image) return;
    const int columns = map->TilesetColumns(), rows = map->TilesetRows();
    const float w = columns * kCell, h = rows * kCell;
    if (image)
        palette_.m_icon->SetTexture(ui::TextureRegion::Whole(ui::Texture::FromEngine(image, true)));
    palette_.m_icon->SetSize(w, h);
    if (auto* pane = palette_.GetScrollPane())
        pane->SetContentSize(w, std::max(kMinPaletteHeight, h));
}

void MapPalette::ShowFrame(int x, int y, int columns, int rows) {
    palette_.m_selectbox->SetVisible(true);
    palette_.m_selectbox->SetXY(x * kCell, y * kCell);
    palette_.m_selectbox->SetSize(columns * kCell, rows * kCell);
}

void MapPalette::ToolChanged(int tool, int previous) {
    TileMapManager* map = map_.Get();
    if (!map) return;
    if (tool == TileMapManager::kEraser) {
        map->SetEraser();
        palette_.m_selectbox->SetVisible(false);
        palette_.SetTouchable(false);
        return;
    }
    palette_.m_selectbox->SetVisible(true);
    palette_.SetTouchable(true);
    // Only leaving the eraser resets the choice to the top left cell, since the eraser had
    // replaced the brush. A change between other tools keeps frame and brush.
    if (previous == TileMapManager::kEraser) {
        ShowFrame(0, 0, 1, 1);
        map->SetBrush(0, 0, 0, 0);
    }
}

// Gives the tileset cell under the pointer, or false off the picture. content receives the point
// before the scroll offset is added, that is, its place in the visible part, which TouchMove needs
// to detect the edges.
bool MapPalette::Cell(ui::EventContext& ctx, int& column, int& row, ui::Vec2* content) const {
    TileMapManager* map = map_.Get();
    if (!map) return false;
    const ui::Vec2 local = palette_.GlobalToLocal(mapedit::TouchAt(ctx));
    ui::Vec2 scrolled = local;
    if (auto* pane = palette_.GetScrollPane()) {
        scrolled.x += pane->PosX();
        scrolled.y += pane->PosY();
    }
    if (content) *content = local;
    const float w = map->TilesetColumns() * kCell, h = map->TilesetRows() * kCell;
    // Negative values must be refused before the casts: these cut toward zero, so a point just
    // left of the picture would otherwise count as column 0.
    if (scrolled.x < 0 || scrolled.y < 0 || scrolled.x >= w || scrolled.y >= h) return false;
    column = static_cast<int>(scrolled.x / kCell);
    row = static_cast<int>(scrolled.y / kCell);
    return true;
}

// Samples a grid of 5 by 5 pixels, 7 apart, and calls the cell clear only if all 25 have zero
// alpha. For x = 1 the columns read are 34, 41, 48, 55 and 62. Small marks between the samples go
// unnoticed. No texture counts as clear.
bool MapPalette::IsClear(int x, int y) const {
    TileMapManager* map = map_.Get();
    std::shared_ptr<engine::Texture> texture = map ? map->TilesetTexture() : nullptr;
    if (!texture) return true;
    const engine::Image& image = texture->GetImage();
    const int height = image.Height();
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const int px = 32 * x + 2 + 7 * i;
            // Image rows count from the bottom while cells count from the top, so y is taken off
            // the height: in an image 256 high, row 0 is read from 254 down to 226.
            const int py = height - 32 * y - 2 - 7 * j;
            if ((image.Pixel(px, py) >> 24) > 0) return false;
        }
    return true;
}

void MapPalette::TouchStart(ui::EventContext& ctx) {
    TileMapManager* map = map_.Get();
    // Done before the cell test, so a touch that misses the picture also holds the map back until
    // TouchEnd.
    if (map) map->SetIsOperateMap(false);
    int column = 0, row = 0;
    if (!Cell(ctx, column, row)) return;
    engine::App* app = engine::App::Current();
    const double now = app ? app->GetClock().Time() : 0;
    bool transparent = false;
    // A double tap skips the transparency test, so a drag selection starts with a real brush even
    // on a clear cell.
    if (now - lastTap_ < kDoubleTap && column == lastX_ && row == lastY_) {
        BeginDragSelect();
    } else {
        transparent = IsClear(column, row);
    }
    // seleX_ and seleY_ stay put as the anchor of a drag; lastX_ and lastY_ follow the finger and
    // also serve the next double-tap test.
    lastX_ = seleX_ = column;
    lastY_ = seleY_ = row;
    ShowFrame(column, row, 1, 1);
    if (transparent)
        map->SetClear();
    else
        map->SetBrush(column, row, column, row);
    lastTap_ = now;
}

void MapPalette::BeginDragSelect() {
    dragSelecting_ = true;
    // Touch scrolling is switched off so that the moving finger stretches the selection and does
    // not drag the panel.
    if (auto* pane = palette_.GetScrollPane()) pane->touchEffect = false;
    // Released first: a second add of the same handler would be no second listener.
    dragMove_.Release();
    dragMove_ = ui::Connection::Listen(&palette_, ui::Events::kTouchMove,
                                       ui::EventCallback::Method(this, &MapPalette::TouchMove));
}

// Also runs at the end of a plain tap, where it changes nothing that matters: scrolling is already
// on and no move listener is held.
void MapPalette::EndDragSelect() {
    dragSelecting_ = false;
    if (auto* pane = palette_.GetScrollPane()) pane->touchEffect = true;
    dragMove_.Release();
}

void MapPalette::TouchMove(ui::EventContext& ctx) {
    int column = 0, row = 0;
    ui::Vec2 local{0, 0};
    if (!Cell(ctx, column, row, &local)) return;
    TileMapManager* map = map_.Get();
    if (auto* pane = palette_.GetScrollPane()) {
        // Auto-scroll one step a move near an edge; the offset counts downward here.
        const ui::Vec2 viewSize = pane->ViewSize();
        const float imageW = map->TilesetColumns() * kCell;
        const float imageH = map->TilesetRows() * kCell;
        // Within one cell of the near edge the offset goes back a step, but not below 0. Within
        // two cells of the far edge it goes forward, at most until the picture's end meets the
        // view's; a picture smaller than the view stays at 0.
        auto step = [&](float offset, float at, float viewLen, float imageLen) {
            if (at < kCell) return std::max(offset - kAutoScrollStep, 0.f);
            if (at > viewLen - 2 * kCell)
                return std::min(offset + kAutoScrollStep, std::max(0.f, imageLen - viewLen));
            return offset;
        };
        pane->SetPos(step(pane->PosX(), local.x, viewSize.x, imageW),
                     step(pane->PosY(), local.y, viewSize.y, imageH));
    }
    // Comes after the scrolling, so a finger moving within one cell at the edge keeps the panel
    // going without setting the same brush again.
    if (column == lastX_ && row == lastY_) return;
    // The frame needs its top left corner and a size, whichever way the finger went: anchor column
    // 5 and finger on 2 give a start at 2 and a width of 4.
    ShowFrame(std::min(column, seleX_), std::min(row, seleY_), std::abs(column - seleX_) + 1,
              std::abs(row - seleY_) + 1);
    map->SetBrush(seleX_, seleY_, column, row);
    lastX_ = column;
    lastY_ = row;
}

void MapPalette::TouchEnd(ui::EventContext&) {
    if (TileMapManager* map = map_.Get()) map->SetIsOperateMap(true);
    EndDragSelect();
}

// A scroll event ends a running drag selection; frame and brush keep their last extent.
void MapPalette::Scrolled(ui::EventContext&) {
    if (dragSelecting_) EndDragSelect();
}
