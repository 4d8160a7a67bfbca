#pragma once
// The transfer dialog: moves the hero, the running event or another map event
// to a map cell, or creates a copy of an event template at one. The cell is
// picked by a touch on a preview of the map (the hero's destination map chosen
// in the map list; the current map for events and templates), or taken from
// variables when the command runs. Each map's preview is built once, the first
// time it is shown, and kept until the dialog goes.
#include <map>
#include <memory>
#include <optional>

#include "data/MapStores.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "editor/events/dialogs/MiniCameraLease.h"
#include "engine/SceneObject.h"
#include "frame/views/EventEditorViews.h"

class TileMapManager;

class JumpUIController : public CommandDialog<JumpModel, EventEditor::UI_JumpPanel> {
  public:
    // Shows the preview of one map, building it on first use; a map id
    // without a map list entry (or without a readable file) shows nothing.
    void RefreshMapByID(int mapid);
    // A touch on the shown map: the cell under it (-1 off the map).
    void ClickEvent(int clicktype, int index);
    void ClickItem(int row);
    void CheckChange();
    void EventTargetChange();
    // Disposes every preview.
    void DestoryMaps();

    TileMapManager* MapView(int mapid) const;
    int BuiltMaps() const { return static_cast<int>(maptable.size()); }

    std::shared_ptr<MapInfoDataServer> mapinfo;
    int curMapid = 0;
    int lastid = -1;
    int lastpos = 0;

  protected:
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(JumpModel& out) override;

  private:
    void RefreshView();
    void RenderItem(int index, ui::Object* row);
    bool DirectMode() const;
    bool TemplateChosen() const;
    // The map id of the selected map row; -1 when the list is empty.
    int SelectedMapId() const;
    // Makes the shown map take taps and bounds the camera to it.
    void Operate(TileMapManager& map);

    std::map<int, engine::Ref<TileMapManager>> maptable;
    std::optional<MiniCameraLease> lease_;
    bool listening_ = false;
};
