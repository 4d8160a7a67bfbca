#pragma once
// The editor of one map: its three tile layers painted through the editable map
// view with a pen, a rectangle or an eraser and a brush taken from the tileset
// palette, the bar that switches layers and tools, undoes and opens the database
// pages, and the swipes that lock the bars or fold the palette away. The map
// file is written when the database pages open and when the editor goes; the
// camera's zoom and position are kept across every screen pushed above it.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "data/EventStores.h"
#include "data/MapStores.h"
#include "data/SystemModels.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"
#include "mapengine/TileMapManager.h"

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

    // Palette cells are tileset tiles shown 90 design pixels wide.
    static constexpr float kCell = 90;
    static constexpr double kDoubleTap = 0.3;
    static constexpr float kSwipe = 90;
    static constexpr float kAutoScrollStep = 30;
    static constexpr float kMinPaletteHeight = 542;
    // Panel rows (design pixels): the template zone and the delete zone below it.
    static constexpr float kTemplateZoneY = 1092;
    static constexpr float kDeleteZoneY = 1182;

    EventEditor::UI_MapEditPanel* View() const { return view.get(); }
    TileMapManager* MapView() const { return mapmanager.Get(); }
    const MapListItemModel& Model() const { return model; }
    bool BarsLocked() const { return _lockBar; }
    // Whether palette cell (x, y) shows nothing: none of 25 sampled pixels is opaque.
    bool GetAlpha(int x, int y) const;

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
    void TopTouchStart(ui::EventContext& ctx);
    void TopTouchMove(ui::EventContext& ctx);
    void TopTouchEnd(ui::EventContext& ctx);
    void TouchStartTileset(ui::EventContext& ctx);
    void TouchMoveTileset(ui::EventContext& ctx);
    void TouchEndTileset(ui::EventContext& ctx);
    void StartScroll(ui::EventContext& ctx);
    void MenuViewCtl(const std::any&);
    void DisableDrag();
    void EndDrag();
    // The touch as a point of the palette's image (top-left origin); false beyond it.
    bool PaletteCell(ui::EventContext& ctx, int& column, int& row, ui::Vec2* content = nullptr);
    void ShowFrame(int x, int y, int columns, int rows);
    void ShowPaletteImage();
    void SetPaletteCollapsed(bool collapsed);
    int EditLayer() const;
    void SaveMap();
    void DumpState(std::string& out) const;

    MapListItemModel model;
    std::shared_ptr<EventDataServer> eventdata;
    std::shared_ptr<StuffDataServer> stuffdata;
    std::shared_ptr<EventEditor::UI_MapEditPanel> view;
    engine::Ref<TileMapManager> mapmanager;
    std::shared_ptr<SystemModel> systemdata;
    bool change = false;
    ui::Vec2 _startpos{0, 0};
    bool _lockBar = false;
    int _lastX = 0, _lastY = 0;
    int _seleX = 0, _seleY = 0;
    double _doubletimer = 0;
    float scale = -1;
    engine::Vec3 pos{0, 0, 0};
    bool dragSelecting_ = false;
    std::uint64_t dumpSection_ = 0;  // what a state dump shows of the open map
    bool topSwipeDone_ = false;
    bool mapTouched_ = false;
    int tool_ = TileMapManager::kPen;
    int lastPressIndex = -1;
    std::uint8_t fingerState = 0;
    int lasttemp = -1;
    bool isDrag = false;
    // The template touch passed the drag threshold within this touch.
    bool templateDragBegun_ = false;
};
