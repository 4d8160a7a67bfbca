#pragma once
// The editor's view of one map: the chunked tile layers, the backdrop, the event-icon
// grid, the select box and the brush, and the painting done with them. The map
// editor makes one on "tileMapManager" and drives it; dialogs that need a cell of a
// map make read-only views with GenerateMap and only take cell clicks.
//
// Cells: x to the right and y downward from the top-left cell, index x + y x Width.
// A pointer is turned into a world point by the editor camera (the camera of
// CameraController::Inst, else the main camera) and lies on the map when 0 <= wx <
// Width and 0 <= -wy < Height.
//
// Gestures on a tile layer: a press on the map stamps the brush (pen, eraser) or
// starts a rectangle; holding paints on every new cell, as one undo entry per press;
// two presses on one cell within 0.3 s with the pen or the rectangle undo the first
// stamp and start copying a region of the map into the brush until release.
#include <functional>
#include <memory>
#include <string>

#include "data/MapModels.h"
#include "data/TilesetModels.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "mapengine/MapGrid.h"
#include "mapengine/RecordTileGrid.h"
#include "mapengine/TileBrush.h"
#include "mapengine/TileChunkPool.h"

class TileMapManager : public engine::Component, public TilePaintTarget {
  public:
    // Depth of the select box.
    static constexpr float depth = -10;
    static constexpr double kDoubleTapTime = 0.3;
    enum Tool { kPen = 0, kRectangle = 1, kEraser = 2 };

    // A read-only view of the map file at path on the event layer; null when the
    // file cannot be read. The caller disposes of it.
    static TileMapManager* GenerateMap(const std::string& path);

    void Initialize(std::shared_ptr<TilesetsModel> tileset, std::shared_ptr<MapInfoModel> mapinfo);

    int CurrentLayer() const override { return _clayer; }
    void SetCurrentLayer(int layer);
    bool IsOperateMap() const { return _isOperateMap; }
    void SetIsOperateMap(bool on);

    int MapTilesWidth() const override { return grid_ ? grid_->Width() : 0; }
    int MapTilesHeight() const override { return grid_ ? grid_->Height() : 0; }
    int GetTile(int x, int y, int layer) const override;
    void SetTile(int x, int y, int layer, int tile) override;
    std::shared_ptr<engine::Texture> TilesetTexture() const override;
    int TilesetColumns() const override { return _tileset ? _tileset->width : 0; }
    int TilesetRows() const override { return _tileset ? _tileset->height : 0; }

    void SetBrush(int startX, int startY, int endX, int endY);
    void SetClear();
    void SetEraser();
    void UndoOperate();
    void RedoOperate();
    // The history of the map being edited, which outlives this view; without one
    // the view keeps its own.
    void SetHistory(std::shared_ptr<PaintHistory> history);

    void RefreshTile(int sx, int sy, int ex, int ey, int layer) override;
    void RefreshTile(int x, int y, int layer);
    void UpdateChunks() override;

    // The event-layer click callback: (1 release or 2 long press, cell index or -1).
    using EventClick = std::function<void(int type, int index)>;
    void SetEventClick(EventClick call);
    // The camera's click action on the event layer.
    void ClickEvent(int type, engine::Vec2 screenPos);
    // The select box on the cell at index (x + y x Width), as a click there
    // puts it; hidden for an index off the map.
    void ShowCell(int index);
    // Puts the select box under the pointer while an event is dragged onto the map;
    // false (and the box hidden) when the pointer is off the map.
    bool SetSelectBoxPos();

    void RefreshHead();
    void SetEventHead(int pos, const std::string& icon, int index);
    void RemoveHeadIcon(int pos);
    void MoveEventHead(int oldindex, int newindex);

    // Not operable any more, and the whole view destroyed.
    void Dispose();

    // One frame of painting from an input state at clock time now (Update does it
    // with the App's input and clock when the map is operable).
    void PaintStep(const engine::Input& input, double now);

    int Model = kPen;
    int _lastlongpressindex = -1;

    // The shown map (the editor's working copy, changed in place) and its tileset.
    std::shared_ptr<TilesetsModel> _tileset;
    std::shared_ptr<MapInfoModel> _mapdata;

    TileChunkPool* TileChunkView() const { return _tileChunkView.Get(); }
    TileBrush* Brush() const { return _tileBrush.Get(); }
    MapGrid* EventMap() const { return _eventMap.Get(); }
    engine::SceneObject* SelectBox() const { return _selectBox.Get(); }
    engine::SceneObject* Backdrop() const { return backdrop_.Get(); }

  protected:
    void Awake() override;
    void Update() override;

  private:
    // The cell under a screen point; false off the map.
    bool CellAt(engine::Vec2 screen, int& x, int& y) const;
    void ShowSelectBox(int x, int y, int w, int h);
    void HideSelectBox();
    void LoadEvent();
    void BuildBackdrop();
    bool HasPattern() const;
    void Press(int x, int y, double now);
    void Held(int x, int y);
    void Release();
    void RouteClicks();

    std::unique_ptr<RecordTileGrid> grid_;
    engine::Ref<TileChunkPool> _tileChunkView;
    engine::Ref<TileBrush> _tileBrush;
    engine::Ref<engine::SceneObject> _selectBox;
    engine::Ref<MapGrid> _eventMap;
    engine::Ref<engine::SceneObject> backdrop_;
    int _clayer = 0;
    bool _isOperateMap = false;
    TileBrush::ActionPtr action;
    EventClick _openAction;
    double _doubleClickTimer = -1e9;
    // What the latest press painted, for a double tap to take back.
    TileBrush::ActionPtr firstTap_;
    bool _isPick = false;
    bool pressOnMap_ = false;
    int _lastX = -1, _lastY = -1, _seleX = -1, _seleY = -1;
};
