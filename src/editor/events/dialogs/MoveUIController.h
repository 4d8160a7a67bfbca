#pragma once
// The move-route dialog: which actor moves, its steps (built from a grid of
// command cells, a level list for speed and frequency and two small pop-ups
// for the steps with values) and the repeat, wait and retry options. Opened by
// the palette for a route command, and by the map-event editor for a page's
// own route. While a map event's list is edited the current map shows in the
// mini camera's viewport; it only pans and zooms, it takes no taps.
#include <memory>
#include <optional>

#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "editor/events/dialogs/MiniCameraLease.h"
#include "engine/SceneObject.h"
#include "frame/views/EventEditorViews.h"

class TileMapManager;

class MoveUIController : public CommandDialog<MoveModel, EventEditor::UI_MovePanel> {
  public:
    // Panel pages (`m_c1`).
    enum Page { kEditing = 0, kParameterPop = 1, kWaitPop = 2, kLevelList = 3 };
    // The code bases the grid hands to the level list and the pop-ups.
    static constexpr int kSpeedBase = 19, kFrequencyBase = 24;
    static constexpr int kJumpByBase = 100, kWalkToBase = 101, kJumpToBase = 102, kWaitBase = 103;

    // A grid cell clicked (its position in the grid).
    void ClickCommand(int cell);
    // A row of the level list clicked.
    void ClickDrop(int row);
    void SubmitPos();
    void SubmitSleep();
    void DeleteClick();
    // Prepares and opens a pop-up (`kParameterPop` or `kWaitPop`).
    void JumpPopShow(int page);
    // Opens the variable picker for one of the parameter pop-up's buttons.
    void AddUI(ui::Object* button);

    int SelectedRow() const;
    TileMapManager* Preview() const { return tilemapmanager.Get(); }
    CommandDataServer::EventType currentEventType = CommandDataServer::EventType::Local;
    int startindex = 0;

  protected:
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(MoveModel& out) override;

  private:
    void InitComboBox();
    void RenderEventItem(int index, ui::Object* row);
    void Insert(Poly<CommandItemModel> step);
    void RefreshList(int selected);

    engine::Ref<TileMapManager> tilemapmanager;
    std::optional<MiniCameraLease> lease_;
};
