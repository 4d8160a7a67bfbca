#pragma once
// The editor of one map: its three tile layers painted through the editable map
// view with a pen, a rectangle or an eraser and a brush taken from the tileset
// palette, the bar that switches layers and tools, undoes and opens the database
// pages, and the swipes that lock the bars or fold the palette away. The
// palette (MapPalette), the bar's swipes (MapBarGestures), the event layer
// (MapEventLayer) and the map's edit state (MapEditState) are objects of each
// opening. The map file is written, when it changed, as the database pages or
// a test play open and when the editor goes; the camera's zoom and position
// are kept across every screen pushed above it. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "data/EventStores.h"
#include "data/MapStores.h"
#include "data/SystemModels.h"
#include "editor/map/MapBarGestures.h"
#include "editor/map/MapEditState.h"
#include "editor/map/MapEventLayer.h"
#include "editor/map/MapPalette.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"
#include "mapengine/TileMapManager.h"
#include "ui/Connection.h"

class MapEditorUIController : public BaseController {
  public:
    // The screens of other layers the map editor opens; the program sets them,
    // tests replace single entries.
    struct Services {
        // The event editor on a copy of an event (link 1: a linked event shown
        // through its template); its result comes back through `done`.
        std::function<UState*(const MapElementModel& event, Callback done, int link)>
            openEventEditor;
        // The game's title screen for a test play.
        std::function<UState*()> createTitleScreen;
    };
    static Services& Seams();
    static Services DefaultSeams();

    EventEditor::UI_MapEditPanel* View() const { return view.get(); }
    TileMapManager* MapView() const { return mapmanager.Get(); }
    const MapListItemModel& Model() const { return model; }
    const MapEditState& EditState() const { return edit_; }
    bool BarsLocked() const { return bar_ && bar_->Locked(); }
    // Whether palette cell (x, y) shows nothing: none of 25 sampled pixels is opaque.
    bool GetAlpha(int x, int y) const { return !palette_ || palette_->IsClear(x, y); }

    // The event layer's cell gestures: 2 a long press, 1 a lift; index -1 off the map.
    void ClickEventElement(int clickType, int index) {
        if (events_) events_->ClickEventElement(clickType, index);
    }
    bool IsHeroPos(int index) const { return events_ && events_->IsHeroPos(index); }
    int FingerState() const { return events_ ? events_->FingerState() : 0; }

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void ClickReturn() override;
    void EnterAnimation() override;

  private:
    void RunClick();
    void StateChange();
    void PopTool();
    void ToolChange();
    void Close();
    void UndoClick();
    void SettingClick();
    void MenuViewCtl(const std::any&);
    void SetPaletteCollapsed(bool collapsed);
    int EditLayer() const;
    void DumpState(std::string& out) const;

    MapListItemModel model;
    MapEditState edit_;
    std::shared_ptr<EventEditor::UI_MapEditPanel> view;
    engine::Ref<TileMapManager> mapmanager;
    std::unique_ptr<MapPalette> palette_;
    std::unique_ptr<MapBarGestures> bar_;
    // Shared so that the event editor's late results can tell it is gone.
    std::shared_ptr<MapEventLayer> events_;
    std::shared_ptr<SystemModel> systemdata;
    bool change = false;
    float scale = -1;
    engine::Vec3 pos{0, 0, 0};
    std::uint64_t dumpSection_ = 0;  // what a state dump shows of the open map
    bool mapTouched_ = false;
    int tool_ = TileMapManager::kPen;
};
