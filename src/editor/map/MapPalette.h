#pragma once
// The map editor's tileset palette: a tap takes one tile as the brush (an
// empty-looking tile the clearing brush), a second tap on the same tile then
// a drag takes a rectangle, the palette scrolling a step near an edge; the
// frame shows the brush's cells. While a finger is on the palette the map is
// not painted. The map editor owns one for each opening and wires it through
// its own list of handlers. Main thread only.
#include "engine/SceneObject.h"
#include "frame/views/EventEditorViews.h"
#include "mapengine/TileMapManager.h"
#include "ui/Connection.h"
#include "ui/Event.h"

class MapPalette {
  public:
    // Palette cells are tileset tiles shown 90 design pixels wide.
    static constexpr float kCell = 90;
    static constexpr double kDoubleTap = 0.3;
    static constexpr float kAutoScrollStep = 30;
    static constexpr float kMinPaletteHeight = 542;

    MapPalette(EventEditor::UI_Tileset& palette, engine::Ref<TileMapManager> map,
               ui::Connections& wiring);
    ~MapPalette();
    MapPalette(const MapPalette&) = delete;
    MapPalette& operator=(const MapPalette&) = delete;

    // The tileset's picture, sized to its cells (nothing when it shows already).
    void ShowImage();
    void ShowFrame(int x, int y, int columns, int rows);
    // Whether cell (x, y) shows nothing: none of 25 sampled pixels is opaque.
    bool IsClear(int x, int y) const;
    // The tool changed: the eraser takes no tile, and the pen after it starts
    // again from tile 0.
    void ToolChanged(int tool, int previous);

  private:
    void TouchStart(ui::EventContext& ctx);
    void TouchMove(ui::EventContext& ctx);
    void TouchEnd(ui::EventContext& ctx);
    void Scrolled(ui::EventContext& ctx);
    void BeginDragSelect();
    void EndDragSelect();
    // The touch as a cell of the palette's image (top-left origin); false beyond it.
    bool Cell(ui::EventContext& ctx, int& column, int& row, ui::Vec2* content = nullptr) const;

    EventEditor::UI_Tileset& palette_;
    std::weak_ptr<ui::Object> paletteLife_;
    engine::Ref<TileMapManager> map_;
    ui::Connection dragMove_;
    int lastX_ = 0, lastY_ = 0;
    int seleX_ = 0, seleY_ = 0;
    double lastTap_ = 0;
    bool dragSelecting_ = false;
};
