#pragma once
// The editor of one map: its three tile layers painted through the editable map
// view with a pen, a rectangle or an eraser and a brush taken from the tileset
// palette, the bar that switches layers and tools, undoes and opens the database
// pages, and the swipes that lock the bars or fold the palette away. The
// palette (MapPalette), the bar's swipes (MapBarGestures) and the map's edit
// state (MapEditState) are objects of each opening. The map file is written,
// when it changed, as the database pages or a test play open and when the
// editor goes; the camera's zoom and position are kept across every screen
// pushed above it. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "data/EventStores.h"
#include "data/MapStores.h"
#include "data/SystemModels.h"
#include "editor/map/MapBarGestures.h"
#include "editor/map/MapEditState.h"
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

    static constexpr float kCell = MapPalette::kCell;
    // Panel rows (design pixels): the template zone and the delete zone below it.
    static constexpr float kTemplateZoneY = 1092;
    static constexpr float kDeleteZoneY = 1182;

    EventEditor::UI_MapEditPanel* View() const { return view.get(); }
    TileMapManager* MapView() const { return mapmanager.Get(); }
    const MapListItemModel& Model() const { return model; }
    bool BarsLocked() const { return bar_ && bar_->Locked(); }
    // Whether palette cell (x, y) shows nothing: none of 25 sampled pixels is opaque.
    bool GetAlpha(int x, int y) const { return !palette_ || palette_->IsClear(x, y); }

    // The event layer's cell gestures: 2 a long press, 1 a lift; index -1 off the map.
    void ClickEventElement(int clickType, int index);
    bool IsHeroPos(int index) const;
    int FingerState() const { return fingerState; }

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void ClickReturn() override;
    void EnterAnimation() override;

  private:
    void Click_MapElement(int index);
    void Press_MapElement(int index);
    void PressStop_MapElement(int index);
    void DragStop_MapElement(int index);
    void CheckFingerPos(const std::any&);
    void StopCheckFinger();
    void RenderItem(int index, ui::Object* item);
    void EListTouchStart(ui::EventContext& ctx);
    void EListTouchMove(ui::EventContext& ctx);
    void EListTouchEnd(ui::EventContext& ctx);
    void RefreshTemplates();
    // The pointer in window pixels (y downward) and in the panel's design pixels.
    ui::Vec2 PointerWindow() const;
    ui::Vec2 PointerInPanel() const;
    // (Named apart from the base's CallBack field, which it would hide.)
    void EventCallBack(const ScreenData& result);
    void StuffCallBack(const ScreenData& result);
    void PopMenuCLick(ui::EventContext& ctx);
    void RunClick();
    void ShowCellInfo(int index);
    void OpenEditor(const MapElementModel& event, int link, bool stuff);
    void ShowHeads();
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
    EventDataServer* Events() const { return edit_.Store().get(); }

    MapListItemModel model;
    MapEditState edit_;
    std::shared_ptr<StuffDataServer> stuffdata;
    std::shared_ptr<EventEditor::UI_MapEditPanel> view;
    engine::Ref<TileMapManager> mapmanager;
    std::unique_ptr<MapPalette> palette_;
    std::unique_ptr<MapBarGestures> bar_;
    std::shared_ptr<SystemModel> systemdata;
    bool change = false;
    // Where the pointer was when an event was pressed or a template touched.
    ui::Vec2 pressStart_{0, 0};
    // On the root while a touch on the template list lasts, until it turns into a drag.
    ui::Connection listMove_;
    float scale = -1;
    engine::Vec3 pos{0, 0, 0};
    std::uint64_t dumpSection_ = 0;  // what a state dump shows of the open map
    bool mapTouched_ = false;
    int tool_ = TileMapManager::kPen;
    int lastPressIndex = -1;
    std::uint8_t fingerState = 0;
    int lasttemp = -1;
    bool isDrag = false;
    // The template touch passed the drag threshold within this touch.
    bool templateDragBegun_ = false;
};
