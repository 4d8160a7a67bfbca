#pragma once
// The tileset page of the database: per tileset its name, its image (a file
// of the project's tileset folder) and, tile by tile, the passability byte
// (side bits 1 top, 2 right, 4 left, 8 bottom) and the layer class (0 under
// the actors, 1 sorted with them, 2 over everything) that the map view and
// the game read. Every change goes straight into the open project's records;
// "tilesets.json" is written when the page goes. Main thread only.
#include <array>
#include <string>

#include "data/TilesetModels.h"
#include "editor/database/DatabasePage.h"
#include "frame/views/EventEditorViews.h"

class TilesetUIController : public DatabasePage<TilesetsModel, EventEditor::UI_TileSetPanel> {
  public:
    // The display modes, the pages of the panel's controller.
    enum Mode { kPass = 0, kFourSides = 1, kLayer = 2 };
    static constexpr int kIconCount = 20;
    static constexpr std::uint8_t kBlocked = 15;
    static constexpr int kLayerClasses = 3;

    // The package images "pass_0" .. "pass_19" by number (empty when missing).
    std::array<std::string, kIconCount> passiconurl;

    // The icon number a tile shows in a mode.
    static int IconOf(int mode, std::uint8_t pass, std::uint8_t layer);
    // The side bit a tap at (x, y) of an item h high hits (x right, y down):
    // the triangle between the item's diagonals that holds the point.
    static int SideAt(float x, float y, float h);
    // The bytes after a tap in a mode.
    static void Tap(int mode, int side, std::uint8_t& pass, std::uint8_t& layer);

  protected:
    DatabaseListParts Parts(EventEditor::UI_TileSetPanel& panel) override;
    void InitForm(EventEditor::UI_TileSetPanel& panel) override;
    void ShowRecord(EventEditor::UI_TileSetPanel& panel, TilesetsModel& tileset) override;
    void ClearForm(EventEditor::UI_TileSetPanel& panel) override;

  private:
    ui::EventCallback ModeHandler();
    void FindIcon();
    void RefreshList();
    void RefreshPos();
    void StateChange();
    int Mode() const;
    void PaseLayerRender(int index, ui::Object* item);
    void ClickPassLayer(ui::EventContext& context);
    void SelectClick();
    void SetIcon(ui::Object* item, int tile);
};
