/*
 * Connects one map's records with what is drawn of them and with the pointer. Awake makes the
 * lasting children, and Initialize then fills them from a tileset and a map. Input takes two ways:
 * on the event layer the camera controller's click action leads to ClickEvent, on a tile layer
 * Update leads through PaintStep to Press, Held and Release. The brush reaches the map through the
 * TilePaintTarget methods, where changing a tile, marking its chunk and rebuilding the marked
 * chunks are three separate steps in that order.
 */
#include "mapengine/TileMapManager.h"

#include <algorithm>
#include <filesystem>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/MapStores.h"
#include "data/PathHelper.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/Scene.h"
#include "mapengine/CameraController.h"
#include "mapengine/MapPointer.h"
#include "mapengine/ResCreator.h"
#include "services/images/GM.h"
#include "services/images/TilesetImages.h"

namespace {

// The editor camera if there is one already; never makes it.
CameraController* ExistingController() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->FindObjectOfType<CameraController>(true) : nullptr;
}

}  // namespace

// The view starts on layer 0, so Initialize makes it operable without taking the camera's clicks;
// switching to the event layer afterwards is what takes them. That order matters, because
// SetCurrentLayer hooks the clicks only for an operable view.
TileMapManager* TileMapManager::GenerateMap(const std::string& path) {
    // The store reads a missing file as a new map; a preview of a map that is not
    // there would show a map that does not exist.
    std::error_code error;
    // With the error code passed in, a path that cannot be examined counts as no file instead of
    // throwing.
    auto map =
        std::filesystem::is_regular_file(path, error) ? EventDataServer::GetMapInfo(path) : nullptr;
    if (!map) {
        engine::Log::Warn("map preview: the map file cannot be read");
        return nullptr;
    }
    TilesetImages::Install();
    auto tileset = SingleData::GetTile(map->TileID);
    auto* view = engine::SceneObject::Create("")->AddComponent<TileMapManager>();
    view->Initialize(std::move(tileset), std::move(map));
    view->SetCurrentLayer(Config::EventLayer);
    return view;
}

// These children outlive a change of map: Initialize refills the chunk pool and the brush keeps
// its object, while the event grid and the backdrop are made anew each time.
void TileMapManager::Awake() {
    _selectBox = ResCreator::NewSelectBox(Object());
    _selectBox->SetActive(false);
    auto* data = engine::SceneObject::Create("TilemapData", Object());
    data->SetLayer(Object()->Layer());
    _tileChunkView = data->AddComponent<TileChunkPool>();
    auto* brush = engine::SceneObject::Create("Brush", Object());
    brush->SetLayer(Object()->Layer());
    _tileBrush = brush->AddComponent<TileBrush>();
}

void TileMapManager::Initialize(std::shared_ptr<TilesetsModel> tileset,
                                std::shared_ptr<MapInfoModel> mapinfo) {
    // A null argument becomes an empty record, so the code after this can use both pointers
    // without testing them.
    _tileset = tileset ? std::move(tileset) : std::make_shared<TilesetsModel>();
    _mapdata = mapinfo ? std::move(mapinfo) : std::make_shared<MapInfoModel>();
    TilesetImages::Install();
    (void)_tileset->texture();
    // The view's own reader, separate from the pool's. Both read the same records live, so a tile
    // written by SetTile shows in either. It has to exist before the event grid, the backdrop and
    // the zoom limit below, which take the map size from it.
    grid_ = std::make_unique<RecordTileGrid>(*_mapdata, *_tileset);
    if (auto* pool = _tileChunkView.Get()) {
        pool->Initialize(*_mapdata, *_tileset);
        pool->LoadMap();
    }
    if (auto* brush = _tileBrush.Get()) brush->MyAutoTileMap = this;
    LoadEvent();
    BuildBackdrop();
    // Comes last because the zoom limit it sets depends on the size of the map just loaded.
    SetIsOperateMap(true);
}

// The old grid is destroyed first, so icons of the previous map cannot remain. The new one gets
// its size before RefreshHead fills it, and is visible only if the event layer is current, the
// same rule SetCurrentLayer follows.
void TileMapManager::LoadEvent() {
    if (auto* old = _eventMap.Get()) engine::SceneObject::DestroyImmediate(old->Object());
    MapGrid* grid = ResCreator::NewMapGrid(Object());
    _eventMap = grid;
    grid->SetTileSetImage(TilesetTexture());
    grid->SetMap(MapTilesWidth(), MapTilesHeight(), 1);
    RefreshHead();
    grid->Object()->SetActive(_clayer == Config::EventLayer);
}

void TileMapManager::BuildBackdrop() {
    if (auto* old = backdrop_.Get()) engine::SceneObject::DestroyImmediate(old);
    engine::SceneObject* quad = engine::CreateQuadObject("Quad", Object());
    backdrop_ = quad;
    quad->SetLayer(Object()->Layer());
    const float w = static_cast<float>(MapTilesWidth()), h = static_cast<float>(MapTilesHeight());
    quad->SetLocalScale({w, h, 0});
    // The quad is placed by its centre and y runs downward as negative: a map of 40 x 30 cells
    // puts it at (20, -15) with scale 40 x 30.
    quad->SetPosition({w * 0.5f, -h * 0.5f, 0});
    // Opaque, so it is drawn first and lies behind every tile.
    auto* renderer = quad->GetComponent<engine::MeshRenderer>();
    // Plain white stays in use when the map names no background, its path cannot be joined or the
    // image does not load; each of those cases returns below before the second material is set.
    renderer->material = engine::Material::Create("Unlit/Texture", engine::Texture::White());
    // value_or returns a temporary string here; binding it to a const reference keeps it alive to
    // the end of the function.
    const std::string& far = _mapdata->FarImg.value_or("");
    if (far.empty()) return;
    engine::Log::Info("have bg path");
    auto path = PathHelper::Join(Config::ParallaxLibFolder(), far);
    auto texture = path ? GM::Texture(*path) : nullptr;
    if (!texture) return;
    engine::Log::Info("have bg image");
    renderer->material = engine::Material::Create("Unlit/Texture", std::move(texture));
}

std::shared_ptr<engine::Texture> TileMapManager::TilesetTexture() const {
    return _tileset ? TilesetImages::TextureOf(_tileset->texture()) : nullptr;
}

// x and y are tested one by one because the index alone would not show the mistake: on a map 20
// wide, x = 20 in row 0 gives index 20, which is cell (0, 1).
int TileMapManager::GetTile(int x, int y, int layer) const {
    if (!grid_ || x < 0 || y < 0 || x >= MapTilesWidth() || y >= MapTilesHeight()) return -1;
    return grid_->TileAt(layer, x + y * MapTilesWidth());
}

// Writes only the record. The change becomes visible after RefreshTile marks the cell and
// UpdateChunks rebuilds. Cells off the map and layers other than 0 to 2 are ignored.
void TileMapManager::SetTile(int x, int y, int layer, int tile) {
    const int w = MapTilesWidth(), h = MapTilesHeight();
    if (x < 0 || y < 0 || x >= w || y >= h || layer < 0 || layer > 2) return;
    if (!_mapdata->MapTileList) _mapdata->MapTileList.emplace();
    auto& layers = *_mapdata->MapTileList;
    const std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // A layer the file did not hold reads as empty; painting on it makes it.
    if (layers.size() <= static_cast<std::size_t>(layer))
        layers.resize(static_cast<std::size_t>(layer) + 1);
    // Taken after the resize above, which may move the layers and leave an earlier reference
    // dangling.
    auto& cellsOf = layers[static_cast<std::size_t>(layer)];
    // A layer with too few cells is filled up with -1, the empty cell, so the cells added do not
    // show as tile 0.
    if (cellsOf.size() < cells) cellsOf.resize(cells, -1);
    if (int* cell = CheckedAt(cellsOf, x + y * w)) *cell = tile;
}

// Hands the pointer from one kind of input to the other. The event layer shows the icon grid and
// takes the camera's clicks; a tile layer hides the grid and gives the clicks up, so that Update
// alone handles the touches. A view that is not operable leaves the click action as it is.
void TileMapManager::SetCurrentLayer(int layer) {
    _clayer = layer;
    CameraController* controller = ExistingController();
    if (layer == Config::EventLayer) {
        if (auto* grid = _eventMap.Get()) grid->Object()->SetActive(true);
        HideSelectBox();
        // The callback captures this, so it must be withdrawn before the view is destroyed.
        // Dispose does that for the event layer through SetIsOperateMap(false).
        if (_isOperateMap && controller)
            controller->SetClickAction([this](int type, engine::Vec2 p) { ClickEvent(type, p); });
    } else {
        if (auto* grid = _eventMap.Get()) grid->Object()->SetActive(false);
        if (_isOperateMap && controller) controller->SetClickAction(nullptr);
    }
}

void TileMapManager::SetIsOperateMap(bool on) {
    // Kept from before the change, because the end of the method has to know whether this view was
    // operable until now.
    const bool was = _isOperateMap;
    _isOperateMap = on;
    // A stroke whose release the map will not see ends now, so a later gesture
    // cannot carry on painting into it.
    if (!on && pressOnMap_) Release();
    CameraController* controller = ExistingController();
    // The upper limit is the longer side of the map: 40 for a map of 40 x 30 cells.
    if (on && controller)
        controller->SetScaleLimit(5,
                                  static_cast<float>(std::max(MapTilesWidth(), MapTilesHeight())));
    if (_clayer == Config::EventLayer && controller) {
        if (on) {
            controller->SetClickAction([this](int type, engine::Vec2 p) { ClickEvent(type, p); });
        } else {
            HideSelectBox();
            // Only the view that took the taps gives them up: a preview that
            // never did leaves the click action of whoever holds it.
            if (was) controller->SetClickAction(nullptr);
        }
    }
}

// This and the calls down to SetHistory pass on to the brush and do nothing when it is gone.
void TileMapManager::SetBrush(int startX, int startY, int endX, int endY) {
    if (auto* b = _tileBrush.Get()) b->RefreshBrushGizmoFromTileset(startX, startY, endX, endY);
}
void TileMapManager::SetClear() {
    if (auto* b = _tileBrush.Get()) b->RefreshBrushToClear();
}
void TileMapManager::SetEraser() {
    if (auto* b = _tileBrush.Get()) b->RefreshBrushEraser();
}
void TileMapManager::UndoOperate() {
    if (auto* b = _tileBrush.Get()) b->UndoAction(true);
}
void TileMapManager::RedoOperate() {
    if (auto* b = _tileBrush.Get()) b->RedoAction();
}
void TileMapManager::SetHistory(std::shared_ptr<PaintHistory> history) {
    if (auto* b = _tileBrush.Get()) b->SetHistory(std::move(history));
}

// Only marks the chunks, so several areas can be refreshed for the price of one rebuild; nothing
// changes on screen until UpdateChunks.
void TileMapManager::RefreshTile(int sx, int sy, int ex, int ey, int layer) {
    if (auto* pool = _tileChunkView.Get())
        pool->MarkUpdateTile(sx, sy, std::min(ex, MapTilesWidth() - 1),
                             std::min(ey, MapTilesHeight() - 1), layer);
}
void TileMapManager::RefreshTile(int x, int y, int layer) {
    if (auto* pool = _tileChunkView.Get()) pool->MarkUpdatedTile(x, y, layer);
}
void TileMapManager::UpdateChunks() {
    if (auto* pool = _tileChunkView.Get()) pool->UpdateChunks();
}

void TileMapManager::SetEventClick(EventClick call) {
    engine::Log::Info("赋值点击回调");
    _openAction = std::move(call);
}

// Writes x and y only when it returns true, so callers keep their own start values for a point off
// the map.
bool TileMapManager::CellAt(engine::Vec2 screen, int& x, int& y) const {
    const CameraController* controller = ExistingController();
    const engine::Camera* cam =
        controller && controller->camera ? controller->camera : engine::Camera::Main();
    if (!cam) return false;
    const engine::Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    const float mx = world.x, my = -world.y;
    // Must come before the range test: every comparison with NaN is false, so NaN would pass it
    // and reach the cast to int, which is undefined for such a value.
    if (!std::isfinite(mx) || !std::isfinite(my)) return false;
    if (mx < 0 || my < 0 || mx >= static_cast<float>(MapTilesWidth()) ||
        my >= static_cast<float>(MapTilesHeight()))
        return false;
    // Cutting off the fraction equals rounding down, since both values are at least 0 here: world
    // point (3.7, -2.2) is cell (3, 2).
    x = static_cast<int>(mx);
    y = static_cast<int>(my);
    return true;
}

// x and y are the top-left cell of the area and w and h its size in cells; the row is negated
// because world y grows upward.
void TileMapManager::ShowSelectBox(int x, int y, int w, int h) {
    engine::SceneObject* box = _selectBox.Get();
    if (!box) return;
    box->SetPosition({static_cast<float>(x), -static_cast<float>(y), depth});
    box->SetLocalScale({static_cast<float>(w), static_cast<float>(h), 1});
    box->SetActive(true);
}

void TileMapManager::HideSelectBox() {
    if (auto* box = _selectBox.Get()) box->SetActive(false);
}

// A click off the map still reaches the callback, with index -1, and leaves the select box where
// it was.
void TileMapManager::ClickEvent(int type, engine::Vec2 screenPos) {
    int x = 0, y = 0, index = -1;
    if (CellAt(screenPos, x, y)) {
        ShowSelectBox(x, y, 1, 1);
        index = x + y * MapTilesWidth();
    }
    if (_openAction) _openAction(type, index);
}

void TileMapManager::ShowCell(int index) {
    const int w = MapTilesWidth();
    // The width test also protects the remainder and division below from a zero divisor. With
    // width 20, index 47 is cell (7, 2).
    if (index < 0 || w <= 0 || index >= w * MapTilesHeight()) {
        HideSelectBox();
        return;
    }
    ShowSelectBox(index % w, index / w, 1, 1);
}

bool TileMapManager::SetSelectBoxPos() {
    engine::Input* input = MapPointer::CurrentInput();
    int x = 0, y = 0;
    if (!input || !CellAt(MapPointer::Position(*input), x, y)) {
        HideSelectBox();
        // Forgetting the cell makes the box appear again when the pointer comes back onto the same
        // cell; otherwise the test for an unchanged cell would return early with the box still
        // hidden.
        _lastlongpressindex = -1;
        return false;
    }
    const int index = x + y * MapTilesWidth();
    if (index == _lastlongpressindex) return true;
    ShowSelectBox(x, y, 1, 1);
    _lastlongpressindex = index;
    return true;
}

// Sets one icon per event of the map. An event with a link of 0 or more takes its picture from the
// template and shows "miss" if there is none; one without a first page gets an empty icon path.
void TileMapManager::RefreshHead() {
    MapGrid* grid = _eventMap.Get();
    if (!grid || !_mapdata) return;
    for (const MapElementModel& ev : _mapdata->MapEventList) {
        // A linked event shows its template's first page; the share keeps the
        // template alive while it is read.
        std::shared_ptr<const MapElementModel> linked;
        if (ev.link >= 0) linked = SingleData::GetStuff(ev.link);
        const MapElementModel* source = ev.link >= 0 ? linked.get() : &ev;
        if (!source) {
            grid->SetTileIcon(ev.Pos, "miss", 0);
            continue;
        }
        // Both a page list that is absent and one that is empty end in a null page.
        const EventPageModel* page = source->PageList ? CheckedAt(*source->PageList, 0) : nullptr;
        if (page)
            grid->SetTileIcon(ev.Pos, page->HeadPath.value_or(""), page->HeadIndex);
        else
            grid->SetTileIcon(ev.Pos, "", 0);
    }
}

// This and the two methods below change only the icons in the grid; the event list in _mapdata has
// to be changed separately.
void TileMapManager::SetEventHead(int pos, const std::string& icon, int index) {
    if (auto* grid = _eventMap.Get()) grid->SetTileIcon(pos, icon, index);
}
void TileMapManager::RemoveHeadIcon(int pos) {
    if (auto* grid = _eventMap.Get()) grid->DestroyObj(pos);
}
void TileMapManager::MoveEventHead(int oldindex, int newindex) {
    if (auto* grid = _eventMap.Get()) grid->SetHeadIconPos(oldindex, newindex);
}

void TileMapManager::Dispose() {
    // Ends an open stroke and gives up the clicks while the view still exists. After the
    // destruction on the next line no member may be touched.
    SetIsOperateMap(false);
    engine::SceneObject::DestroyImmediate(Object());
}

bool TileMapManager::HasPattern() const {
    const TileBrush* b = _tileBrush.Get();
    return b && b->BrushAction && !b->BrushAction->aTileData.empty();
}

void TileMapManager::Update() {
    if (!_isOperateMap || _clayer >= Config::EventLayer) return;
    engine::App* app = engine::App::Current();
    if (!app) return;
    const engine::Input& input = app->GetInput();
    // Two or more fingers paint nothing in this frame, and the stroke's state is left as it is.
    if (input.TouchCount() >= 2) return;
    PaintStep(input, app->GetClock().Time());
    // Runs every painting frame, also without a touch, so chunks marked since the last one are
    // rebuilt here.
    UpdateChunks();
}

// Follows the first touch only. The time comes in as an argument, so the double tap depends on the
// caller's clock and not on a clock read here.
void TileMapManager::PaintStep(const engine::Input& input, double now) {
    if (input.TouchCount() < 1) return;
    const engine::Touch& t = input.Touches()[0];
    int x = 0, y = 0;
    // Over the interface the finger is not on the map, but its press and its
    // release still count: a stroke ends wherever it is released, and a
    // gesture that began on the interface never paints.
    const bool onMap = !MapPointer::OverUi(input) && CellAt(MapPointer::ToScreen(t.x, t.y), x, y);
    switch (t.phase) {
        case engine::TouchPhase::Began:
            // A stroke still open at a new press never had its release seen; it is closed first so
            // the two do not merge.
            if (pressOnMap_) Release();
            pressOnMap_ = onMap;
            if (onMap) Press(x, y, now);
            break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            // Compares with the last cell handled, so a finger resting in a cell does not stamp it
            // again each frame.
            if (pressOnMap_ && onMap && (x != _lastX || y != _lastY)) Held(x, y);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            Release();
            break;
    }
}

void TileMapManager::Press(int x, int y, double now) {
    // The previous press cell has to be saved before it is overwritten, since the double tap is
    // recognised by comparing both.
    const int lastSeleX = _seleX, lastSeleY = _seleY;
    _lastX = _seleX = x;
    _lastY = _seleY = y;
    TileBrush* brush = _tileBrush.Get();
    if (!brush) return;
    if (!_isPick && (Model == kPen || Model == kRectangle)) {
        // A first press at 10.0 s and a second at 10.2 s on the same cell are 0.2 s apart, below
        // the limit of 0.3 s, and start a pick. The eraser never gets here, so quick repeated
        // erasing stays erasing.
        if (now - _doubleClickTimer < kDoubleTapTime && x == lastSeleX && y == lastSeleY) {
            engine::Log::Info("双击");
            _isPick = true;
            // Only the first tap's own paint is taken back: with an empty brush
            // it painted nothing, and the newest action is an older stroke.
            if (firstTap_ && brush->ActionIndex() >= 0 &&
                brush->History()[static_cast<std::size_t>(brush->ActionIndex())] == firstTap_)
                brush->UndoAction(true);
            firstTap_ = nullptr;
            brush->RefreshBrushGizmo(x, y, x, y);
            ShowSelectBox(x, y, 1, 1);
            // A third quick press is a new first tap, not another double tap.
            _doubleClickTimer = -1e9;
            // Leaves before a new action is made: while picking, a press paints nothing and Held
            // only resizes the copied region.
            return;
        }
        // Set even if the brush is empty and nothing is painted below, so a double tap can also
        // fill an empty brush.
        _doubleClickTimer = now;
    }
    // A fresh action for each press keeps strokes apart as separate undo entries.
    action = std::make_shared<TileBrush::TileAction>();
    firstTap_ = nullptr;
    if (!HasPattern()) return;
    // Shares the press's action, so a pen stroke that goes on stays the same object. A rectangle
    // drag replaces the action in Held, and the result no longer matches what is remembered here.
    firstTap_ = action;
    if (Model == kRectangle) {
        // A rectangle begins as a single cell holding pattern cell (0, 0); the pen and the eraser
        // below stamp the whole pattern at once.
        action->CopyRelative(*brush, 0, 0, x, y);
        brush->PerformAction(action);
        RefreshTile(x, y, _clayer);
    } else {
        action->CopyRelative(*brush->BrushAction, x, y);
        brush->PerformAction(action);
        brush->BrushAction->RefreshTile(*this, x, y);
    }
    // Has to follow the painting, because the rebuild reads the tiles from the map as they are
    // now.
    UpdateChunks();
}

void TileMapManager::Held(int x, int y) {
    TileBrush* brush = _tileBrush.Get();
    if (_isPick && brush) {
        // Sorts the corners, as the drag may go in any direction from the press cell. Both corners
        // belong to the region, hence the + 1 below: columns 3 to 7 are 5 wide.
        const int sx = std::min(_seleX, x), sy = std::min(_seleY, y);
        const int ex = std::max(_seleX, x), ey = std::max(_seleY, y);
        ShowSelectBox(sx, sy, ex - sx + 1, ey - sy + 1);
        brush->RefreshBrushGizmo(sx, sy, ex, ey);
    } else if (pressOnMap_ && brush && HasPattern() && action) {
        if (Model == kRectangle) {
            // The rectangle as drawn so far is taken back before the new one is painted. Without
            // this each step would add its own undo entry, and cells left out by a shrinking drag
            // would stay painted.
            brush->UndoAction(false);
            const int sx = std::min(_seleX, x), sy = std::min(_seleY, y);
            const int ex = std::max(_seleX, x), ey = std::max(_seleY, y);
            // At least 1, because both serve as divisors in the remainders below.
            const int w = std::max(brush->width, 1), h = std::max(brush->height, 1);
            // The press cell takes pattern cell (0, 0) whichever way the drag went.
            const int px0 = sx == _seleX ? 0 : (w - (ex - sx) % w) % w;
            // With a pattern 3 high, a press on row 10 and a drag up to row 5, the span is 5, 5 %
            // 3 = 2 and the start is 1. Rows 5 to 10 then take 1, 2, 0, 1, 2, 0, so row 10 has
            // pattern row 0. The outer remainder turns a result of h into 0.
            const int py0 = sy == _seleY ? 0 : (h - (ey - sy) % h) % h;
            action = std::make_shared<TileBrush::TileAction>();
            for (int my = sy, py = py0; my <= ey; ++my, py = (py + 1) % h)
                for (int mx = sx, px = px0; mx <= ex; ++mx, px = (px + 1) % w)
                    action->CopyRelative(*brush, px, py, mx, my);
            brush->PerformAction(action);
            RefreshTile(sx, sy, ex, ey, _clayer);
        } else {
            // Adds the new stamp to the action of this press and performs that same action again,
            // which keeps the whole stroke one undo entry.
            action->CopyRelative(*brush->BrushAction, x, y);
            brush->PerformAction(action);
            brush->BrushAction->RefreshTile(*this, x, y);
        }
        UpdateChunks();
    }
    // Recorded even when nothing was painted, since PaintStep calls this method only for a cell
    // that differs from it.
    _lastX = x;
    _lastY = y;
}

// Drops only this view's share of the action. firstTap_ is kept on purpose: the second press of a
// double tap comes after this release and needs it to find the first stamp.
void TileMapManager::Release() {
    if (!_isPick) action = nullptr;
    _isPick = false;
    pressOnMap_ = false;
    HideSelectBox();
}
