#pragma once
// The map editor's event layer: a tap on a cell opens the event editor on its
// event (on a new one for a free cell), a long press opens the option pop
// (start point, copy, paste, delete, cut) or shows the cell's place, a held
// event or the start point is dragged to another cell or onto the template
// list, and a template is opened, dragged onto the map or into the delete
// zone. The map editor makes one for each opening and holds it shared: the
// event editor's result and the delete question come back later and reach the
// layer only while it lasts. Main thread only.
#include <cstdint>
#include <memory>

#include "data/EventStores.h"
#include "data/SystemModels.h"
#include "editor/map/MapEditState.h"
#include "engine/SceneObject.h"
#include "frame/ScreenData.h"
#include "frame/views/EventEditorViews.h"
#include "mapengine/TileMapManager.h"
#include "ui/Connection.h"
#include "ui/Event.h"

class MapEventLayer : public std::enable_shared_from_this<MapEventLayer> {
  public:
    // Panel rows (design pixels): the template zone and the delete zone below it.
    static constexpr float kTemplateZoneY = 1092;
    static constexpr float kDeleteZoneY = 1182;

    MapEventLayer(EventEditor::UI_MapEditPanel& panel, engine::Ref<TileMapManager> map,
                  MapEditState& edit, int mapId, std::shared_ptr<SystemModel> system,
                  ui::Connections& wiring);
    ~MapEventLayer();
    MapEventLayer(const MapEventLayer&) = delete;
    MapEventLayer& operator=(const MapEventLayer&) = delete;

    // A cell gesture: 2 a long press, 1 a lift; index -1 off the map.
    void ClickEventElement(int clickType, int index);
    bool IsHeroPos(int index) const;
    // 0 no finger, 1 an event or the start point held, 2 dragged.
    int FingerState() const { return fingerState_; }
    // The map view's event heads and the hero at the start point.
    void ShowHeads();
    void RefreshTemplates();
    const std::shared_ptr<StuffDataServer>& Templates() const { return stuffdata_; }

  private:
    EventDataServer* Events() const { return edit_.Store().get(); }
    bool PanelShown() const { return !panelLife_.expired(); }
    void Click(int index);
    void Press(int index);
    void PressStop(int index);
    void DragStop(int index);
    void CheckFingerPos(const std::any&);
    void StopCheckFinger();
    void RenderItem(int index, ui::Object* item);
    void ListTouchStart(ui::EventContext& ctx);
    void ListTouchMove(ui::EventContext& ctx);
    void ListTouchEnd(ui::EventContext& ctx);
    // The pointer in window pixels (y downward) and in the panel's design pixels.
    ui::Vec2 PointerWindow() const;
    ui::Vec2 PointerInPanel() const;
    void EventEdited(const ScreenData& result);
    void TemplateEdited(const ScreenData& result);
    void PopMenuClick(ui::EventContext& ctx);
    void ShowCellInfo(int index);
    void OpenEditor(const MapElementModel& event, int link, bool stuff);

    EventEditor::UI_MapEditPanel& panel_;
    std::weak_ptr<ui::Object> panelLife_;
    engine::Ref<TileMapManager> map_;
    MapEditState& edit_;
    int mapId_;
    std::shared_ptr<SystemModel> system_;
    std::shared_ptr<StuffDataServer> stuffdata_;
    // Where the pointer was when an event was pressed or a template touched.
    ui::Vec2 pressStart_{0, 0};
    // On the root while a touch on the template list lasts, until it turns into a drag.
    ui::Connection listMove_;
    int lastPressIndex_ = -1;
    std::uint8_t fingerState_ = 0;
    int lastTemplate_ = -1;
    bool isDrag_ = false;
    // The template touch passed the drag threshold within this touch.
    bool templateDragBegun_ = false;
};
