#pragma once
// The command list as both event editors show it: one row per line, indented
// by its layer and coloured by it; a tap on a line opens the command menu (on
// an insertion line the palette); in drag-move mode a command with its block
// is dragged to another place (cut at the start, pasted at the drop); in range
// mode a run of lines is selected and the menu then acts on it as one. Every
// change of the list goes through the engine registered for it.
//
// Desktop habits on top of touch, each one of the menu's own operations on the
// context the menu was opened for: Delete removes, Ctrl+C copies, Ctrl+X cuts,
// Ctrl+V pastes. The wheel scrolls the list. A drag whose end never arrives (the
// window losing the focus, the touch lost, the editor leaving the screen) is
// cancelled: the moved block goes back where it was.
//
// The editor owns one of these, hands it the elements of its panel and the
// palette's opener, and shows a list through ShowList. Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/ScreenData.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Connection.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Timers.h"

class UState;

class CommandListView {
  public:
    // The right edge of the screen where a drag moves or selects lines
    // instead of scrolling (design pixels from the left).
    static constexpr float kDragZone = 520;

    // The panel's elements (map-event editor `UI_EventPanel`, common-event
    // editor `UI_ComEventPanel`).
    struct Parts {
        ui::List* list = nullptr;                                  // m_eventList / m_commandList
        EventEditor::UI_CommandItem* dummy = nullptr;              // m_dummy
        EventEditor::UI_ChangeComanndGroup* multChange = nullptr;  // m_MultChange
        ui::List* optionPop = nullptr;                             // m_optionPop
        ui::Controller* pageSwitch = nullptr;                      // m_c1
        int menuPage = 0;                      // the page of m_c1 showing the menu
        ui::Controller* dragSwitch = nullptr;  // m_c2
        // The state the palette is added to as a child (the editor).
        UState* owner = nullptr;
        // The map-event editor refuses a paste from the menu without a
        // clipboard (a toast, the menu stays open); the common-event editor
        // pastes at once, which then changes nothing.
        bool menuPasteNeedsClipboard = true;
    };

    CommandListView();
    ~CommandListView();
    CommandListView(const CommandListView&) = delete;
    CommandListView& operator=(const CommandListView&) = delete;

    // Wires the elements' handlers; Unbind takes them off again (a cached
    // panel outlives its editor). Binding again unbinds first.
    void Bind(const Parts& parts);
    void Unbind();
    bool Bound() const { return parts_.list != nullptr; }

    // Registers a new engine for the list (never reused: a new one for every
    // list shown), closes the menu and redraws.
    // The owner is a share of the record holding the list (see CommandDataServer::Info).
    void ShowList(::CommandList& list, CommandDataServer::EventType type,
                  std::shared_ptr<const void> owner = nullptr);
    // Shows the engine another part registered.
    void SetEngine(std::shared_ptr<CommandDataServer> engine);
    // The list's row count becomes the command list's, which renders every
    // visible row again.
    void Redraw();
    // Called after the list changed outside the view (after a dialog).
    void Refresh() { Redraw(); }

    // Handlers, by event.
    void RenderItem(int index, ui::Object* item);
    void ClickEditItem(int index);
    void ClickPopMenu(int entry);
    void PasteClickCallback(const ScreenData& data);
    // A finger starts to scroll the list (touch id, position in root units).
    void StartDragEventItem(int touchId, ui::Vec2 position);
    void MoveDragEventItem(ui::Vec2 position);
    // The drag ended; `cancelled` when its end never came as a release (the
    // touch was lost), which puts a moved block back.
    void DragEndEventItem(ui::Vec2 position, bool cancelled);
    void TouchUp();
    // A drag in progress ends as cancelled: a moved block goes back, a range
    // selection is dropped. The editors call it when they leave the screen.
    void CancelDrag();
    // The desktop keys (from the per-frame check while the list is on stage).
    void HandleKeys();

    // The palette opens as a child of the owner, answering PasteClickCallback.
    void OpenPalette();
    bool MenuOpen() const;
    void CloseMenu();

    std::shared_ptr<CommandDataServer> commandData;
    float commandItemHeight = 89;
    EventEditor::UI_CommandItem* dummyCommandItem = nullptr;
    int choiceState = 0;
    int startPutItem = -1;
    int lastPutItem = -1;
    bool showpop = true;

    // The edit-mode switch's state: 0 off (dragging only scrolls), 1 range
    // selection, anything else drag-move.
    int EditMode() const;
    // Whether the line at index may be tapped for the menu, dragged and
    // dropped on (commands; insertion lines may only be dropped on).
    bool IsSelectable(int index) const;
    bool IsDraggable(int index) const;

  private:
    void OnClickItem(ui::EventContext& ctx);
    void OnClickMenu(ui::EventContext& ctx);
    void OnListTouchBegin(ui::EventContext& ctx);
    void OnListTouchMove(ui::EventContext& ctx);
    void OnDummyDragMove(ui::EventContext& ctx);
    void OnDummyDragEnd(ui::EventContext& ctx);
    void OnStageTouchEnd(ui::EventContext& ctx);
    void OnFrame(const std::any&);
    const CommandItemModel* Line(int index) const;
    int Count() const;
    int RowAt(float contentY) const;
    float ContentY(ui::Vec2 position) const;
    void SetHighlight(int index, bool on);
    void ShowMark(int index, bool on);
    ui::Object* RowObject(int index) const;
    void Toast(const std::string& text) const;

    Parts parts_;
    std::weak_ptr<ui::Object> listRef_, popRef_, dummyRef_;
    // Alive while this view is: the palette's callback checks it.
    std::shared_ptr<char> life_ = std::make_shared<char>();
    // The touch being watched for the start of a drag.
    int watchTouch_ = -1;
    ui::Vec2 watchStart_;
    bool watchFired_ = false;
    int dragTouch_ = -1;
    // The block a drag-move took out, put back at its end.
    std::optional<::CommandList> moving_;
    // Last, so the handlers come off before the rest goes.
    ui::Connections wiring_;
    // The root's touch-up while a plain scroll waits for the finger to lift.
    ui::Connection touchUp_;
};
