/*
 * Shows a command list as the rows of a virtual list and turns taps, menu picks, keys and drags
 * into operations on a CommandDataServer. A tap or the end of a range drag first sets the engine's
 * context, and the menu, the keys and the palette then act on that context. Drags are governed by
 * choiceState: 0 is idle, 1 moves a command, 2 extends a range, 3 leaves the touch to scrolling
 * and 4 is a range paused over a line of lower layer. Bind attaches the panel's elements and the
 * frame timer, ShowList or SetEngine supplies the list, and Unbind ends a running drag before it
 * lets go of the elements.
 */
#include "editor/events/commandlist/CommandListView.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/CheckedAccess.h"
#include "data/ConfigTables.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/palette/EventOpUIController.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "frame/PopupManager.h"
#include "frame/UState.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"

namespace {

// The lines that never open the menu, never start a drag and are never a
// place to drop a moved command.
bool IsFixedLine(const CommandItemModel& line) {
    return IsBlockPart(RoleOf(line));
}
// An insertion line is not draggable but is still a valid drop place, and a tap on it opens the
// palette instead of the menu, so callers test for it apart from the fixed lines.
bool IsInsertion(const CommandItemModel& line) {
    return RoleOf(line) == LineRole::Insertion;
}

// Picks one of eight colours by layer. The second modulo keeps negative layers in range: layer 9
// gives entry 1 and layer -1 gives entry 7, where a single % would yield -1 and index outside the
// table.
ui::Color32 LayerColour(int layer) {
    const int k = ((layer % 8) + 8) % 8;
    const core::Color c = ConfigTables::colorlist[static_cast<std::size_t>(k)];
    auto byte = [](float v) {
        // Clamping comes before scaling so that the cast cannot leave the byte's range; adding 0.5
        // rounds to nearest, so 0.5 becomes 128 and 1.0 stays 255.
        return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

CommandListView::CommandListView() = default;

// The timer and the listeners hold callbacks to this object, so they must be taken off before it
// goes.
CommandListView::~CommandListView() {
    Unbind();
}

// Binding again is allowed: the earlier parts are released first, so no listener or timer is
// registered twice. The parts may be null, and the setup for a missing one is skipped.
void CommandListView::Bind(const Parts& parts) {
    Unbind();
    parts_ = parts;
    dummyCommandItem = parts.dummy;
    // The elements belong to the panel, which may go before this view does.
    listRef_ = parts.list ? parts.list->weak_from_this() : std::weak_ptr<ui::Object>();
    popRef_ = parts.optionPop ? parts.optionPop->weak_from_this() : std::weak_ptr<ui::Object>();
    dummyRef_ = parts.dummy ? parts.dummy->weak_from_this() : std::weak_ptr<ui::Object>();
    if (ui::List* list = parts_.list) {
        wiring_.Render(list,
                       ui::Delegate<int, ui::Object*>::Method(this, &CommandListView::RenderItem));
        list->selectionMode = ui::SelectionMode::None;
        list->scrollItemToViewOnClick = false;
        list->SetVirtual();
        wiring_.Listen(list, ui::Events::kClickItem,
                       ui::EventCallback::Method(this, &CommandListView::OnClickItem));
        wiring_.Listen(list, ui::Events::kTouchBegin,
                       ui::EventCallback::Method(this, &CommandListView::OnListTouchBegin));
        wiring_.Listen(list, ui::Events::kTouchMove,
                       ui::EventCallback::Method(this, &CommandListView::OnListTouchMove));
    }
    wiring_.Listen(parts_.optionPop, ui::Events::kClickItem,
                   ui::EventCallback::Method(this, &CommandListView::OnClickMenu));
    if (auto* dummy = parts_.dummy) {
        dummy->SetVisible(false);
        dummy->SetDraggable(true);
        dummy->SetSortingOrder(INT_MAX);
        dummy->SetMode(ui::ButtonMode::Radio);
        // The floating row is shown selected throughout; with state changes on click turned off, a
        // press on it cannot toggle that look away.
        dummy->changeStateOnClick = false;
        dummy->SetSelected(true);
        wiring_.Listen(dummy, ui::Events::kDragMove,
                       ui::EventCallback::Method(this, &CommandListView::OnDummyDragMove));
        wiring_.Listen(dummy, ui::Events::kDragEnd,
                       ui::EventCallback::Method(this, &CommandListView::OnDummyDragEnd));
        // The distance from one row to the next, which RowAt divides by and edge scrolling uses as
        // its step. A floating row 40 high gives 41, so it has to match the height and spacing of
        // the list's rows.
        commandItemHeight = dummy->Height() + 1;
    }
    // Unbind removes this with an equal callback, so the object and method named in both places
    // must stay the same.
    ui::Timers::Inst().AddUpdate(ui::TimerCallback::Method(this, &CommandListView::OnFrame));
}

// The order matters: pointers to elements that are gone are cleared first, then a running drag is
// cancelled while the rest still exist, and only then are the listeners and parts dropped.
void CommandListView::Unbind() {
    if (!Bound()) return;
    if (ui::Root::Exists())
        ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &CommandListView::OnFrame));
    if (listRef_.expired()) parts_.list = nullptr;
    if (popRef_.expired()) parts_.optionPop = nullptr;
    if (dummyRef_.expired()) parts_.dummy = nullptr;
    // Runs before the listeners are released, because stopping the drag reports its end through
    // the floating row's drag-end listener, and that end is what puts moved lines back.
    if (parts_.list) CancelDrag();
    wiring_.Release();
    touchUp_.Release();
    parts_ = {};
    dummyCommandItem = nullptr;
}

// Registers a new engine for the list, so dialog results go to the list now on view. The owner is
// handed on to the engine, which keeps the list's record alive.
void CommandListView::ShowList(::CommandList& list, CommandDataServer::EventType type,
                               std::shared_ptr<const void> owner) {
    SetEngine(DataManager::Init<CommandDataServer>(
        CommandDataServer::Info{&list, type, std::move(owner)}));
}

void CommandListView::SetEngine(std::shared_ptr<CommandDataServer> engine) {
    // A move in progress has its lines cut out of the old list, so it must be ended while
    // commandData still points at the engine they came from. The menu is closed below because its
    // context belonged to that engine too.
    CancelDrag();
    commandData = std::move(engine);
    CloseMenu();
    Redraw();
}

// Call this after any edit of the list. It sets the row count again from the engine, and does
// nothing when the list element is absent, expired or disposed.
void CommandListView::Redraw() {
    if (parts_.list && !listRef_.expired() && !parts_.list->Disposed())
        parts_.list->SetNumItems(Count());
}

// The common guarded access to a line: null without an engine or a list, for an index CheckedAt
// finds nothing at, and for an empty holder. The pointer is borrowed from the list, so don't keep
// it across an edit.
const CommandItemModel* CommandListView::Line(int index) const {
    if (!commandData || !commandData->CommandList) return nullptr;
    const auto* line = CheckedAt(*commandData->CommandList, index);
    return line && *line ? line->get() : nullptr;
}

int CommandListView::Count() const {
    return commandData && commandData->CommandList
               ? static_cast<int>(commandData->CommandList->size())
               : 0;
}

// 0 means no line dragging, 1 selects a range and any other value moves a command. Without the
// control the answer is 0, so lines are then never dragged.
int CommandListView::EditMode() const {
    return parts_.multChange ? parts_.multChange->m_c3->SelectedIndex() : 0;
}

// Decides where a moved command may be dropped. Insertion lines pass here but not in IsDraggable,
// since a command can go in before one though the line itself cannot be taken.
bool CommandListView::IsSelectable(int index) const {
    const auto* line = Line(index);
    return line && !IsFixedLine(*line);
}

bool CommandListView::IsDraggable(int index) const {
    const auto* line = Line(index);
    return line && !IsFixedLine(*line) && !IsInsertion(*line);
}

// A virtual list has objects only for the rows around its visible part, so this is null for a line
// scrolled out of view and callers must expect that.
ui::Object* CommandListView::RowObject(int index) const {
    if (!parts_.list) return nullptr;
    const int child = parts_.list->ItemIndexToChildIndex(index);
    return child >= 0 ? parts_.list->GetChildAt(child) : nullptr;
}

// Row objects are reused for other lines as the list scrolls, so the look has to be derived here
// from the line and the drag state, not remembered in the row.
void CommandListView::RenderItem(int index, ui::Object* item) {
    auto* row = dynamic_cast<EventEditor::UI_CommandItem*>(item);
    const auto* line = Line(index);
    if (!row || !line) return;
    // OnClickItem reads the index back from here with an any_cast to int, so the stored type must
    // remain exactly int.
    row->data = index;
    // The look follows the range selection only, never a click on the row.
    row->changeStateOnClick = false;
    // The indent is 20 per layer: layer 3 gives a placeholder 60 wide, and a negative layer is
    // treated as 0.
    row->m_placeholder->SetSize(static_cast<float>(std::max(line->layer, 0) * 20),
                                row->m_placeholder->Height());
    // Repeats what ShowMark does for rows already on view, so the drop mark is also right on a row
    // that scrolls in during a move.
    row->m_line->SetVisible(choiceState == 1 && index == lastPutItem);
    if (IsInsertion(*line)) {
        row->m_c1->SetSelectedIndex(1);
    } else {
        row->m_title->SetText(line->ToString());
        row->m_c1->SetSelectedIndex(0);
        row->m_n11->SetFillColor(LayerColour(line->layer));
    }
}

void CommandListView::SetHighlight(int index, bool on) {
    ui::List* list = parts_.list;
    if (!list) return;
    // The list keeps the look in its data, so it survives the rows scrolling
    // out and in; taps never select (the list's own mode stays none).
    if (on) {
        list->selectionMode = ui::SelectionMode::Multiple;
        list->AddSelection(index);
        list->selectionMode = ui::SelectionMode::None;
    } else {
        list->RemoveSelection(index);
    }
}

// Touches only a row that has an object at the moment; for the others RenderItem sets the mark
// when they appear.
void CommandListView::ShowMark(int index, bool on) {
    if (auto* row = dynamic_cast<EventEditor::UI_CommandItem*>(RowObject(index)))
        row->m_line->SetVisible(on);
}

void CommandListView::Toast(const std::string& text) const {
    PopupManager::ShowMessage(text);
}

// ------------------------------------------------------------------ taps

void CommandListView::OnClickItem(ui::EventContext& ctx) {
    // The pointer form of any_cast answers null on a wrong type instead of throwing, so an event
    // or a row without the expected data is ignored.
    auto* const* item = std::any_cast<ui::Object*>(&ctx.data);
    if (!item || !*item) return;
    const int* index = std::any_cast<int>(&(*item)->data);
    if (index) ClickEditItem(*index);
}

void CommandListView::ClickEditItem(int index) {
    // When showpop is false, one tap is swallowed and the flag is set again, so the tap after it
    // works normally.
    if (!showpop) {
        showpop = true;
        return;
    }
    const auto* line = Line(index);
    if (!line || IsFixedLine(*line) || !commandData) return;
    // The context is set before the palette or the menu opens, because both act on it. False
    // selects insertion rather than replacement, and -1 means a single line with no range.
    commandData->OperateItem(line->layer, index, false, -1);
    if (IsInsertion(*line)) {
        OpenPalette();
    } else if (parts_.pageSwitch) {
        parts_.pageSwitch->SetSelectedIndex(parts_.menuPage);
    }
}

// Page 0 is the closed state, so a menuPage of 0 must not count; otherwise the closed page would
// read as an open menu.
bool CommandListView::MenuOpen() const {
    return parts_.pageSwitch && parts_.menuPage > 0 &&
           parts_.pageSwitch->SelectedIndex() == parts_.menuPage;
}

void CommandListView::CloseMenu() {
    // The page is changed only when it is the menu's, so another page on show is left alone.
    if (MenuOpen()) parts_.pageSwitch->SetSelectedIndex(0);
}

void CommandListView::OnClickMenu(ui::EventContext& ctx) {
    auto* const* item = std::any_cast<ui::Object*>(&ctx.data);
    if (!item || !*item || !parts_.optionPop) return;
    ClickPopMenu(parts_.optionPop->GetChildIndex(*item));
}

// The entries are 0 palette, 1 edit, 2 copy, 3 paste, 4 remove and 5 cut; any other number just
// closes the menu. HandleKeys passes the same numbers, so a reordered menu needs both places
// changed.
void CommandListView::ClickPopMenu(int entry) {
    if (!commandData) {
        CloseMenu();
        return;
    }
    switch (entry) {
        case 0:
            OpenPalette();
            CloseMenu();
            return;
        case 1: {
            // The tap left the context in insert mode; switching to replace makes the panel's
            // result take the place of the edited line instead of going in before it.
            commandData->isSet(true);
            CloseMenu();
            // A copy through the holder keeps the line's own class (a copy of
            // the base record would lose every field of the command).
            if (Line(commandData->GetPos()))
                EventOpUIController::OpenCommandPanel(
                    (*commandData->CommandList)[static_cast<std::size_t>(commandData->GetPos())]);
            return;
        }
        case 2:
            if (!commandData->CopyItem()) Toast(EventConst::SelectCanDele);
            CloseMenu();
            return;
        case 3:
            // With this option on and no clipboard, only the message appears and the menu stays
            // open for another choice.
            if (parts_.menuPasteNeedsClipboard && !SingleData::commandcopy) {
                Toast(EventConst::NoDataPaste);
                return;
            }
            commandData->PasteItem();
            Redraw();
            CloseMenu();
            return;
        case 4:
            if (!commandData->RemoveEventItem()) Toast(EventConst::SelectCanDele);
            Redraw();
            CloseMenu();
            return;
        case 5:
            if (!commandData->CutItem()) Toast(EventConst::SelectCanDele);
            Redraw();
            CloseMenu();
            return;
        default:
            CloseMenu();
            return;
    }
}

void CommandListView::OpenPalette() {
    if (!parts_.owner) return;
    // The palette's callback captures this and may run after the view is gone. The weak reference
    // to life_ expires with the view, and the callback then does nothing.
    std::weak_ptr<char> alive = life_;
    EventOpUIController* palette = EventOpUIController::Inst([this, alive](const ScreenData& data) {
        if (!alive.expired()) PasteClickCallback(data);
    });
    if (palette) parts_.owner->AddChild(palette);
}

// Handles the palette's answer: "paste" pastes at the context, closes the menu and redraws,
// "refresh" only redraws, and other words or data that is not a string are ignored.
void CommandListView::PasteClickCallback(const ScreenData& data) {
    const std::string* word = data.Holds<std::string>() ? data.Get<std::string>() : nullptr;
    if (!word) return;
    if (*word == "paste") {
        if (commandData) commandData->PasteItem();
        CloseMenu();
    }
    if (*word == "paste" || *word == "refresh") Redraw();
}

// ------------------------------------------------------------------ drags

float CommandListView::ContentY(ui::Vec2 position) const {
    ui::List* list = parts_.list;
    if (!list) return 0;
    const ui::ScrollPane* pane = list->GetScrollPane();
    // Adds the scroll offset to the position within the list. A finger 50 below the list's top
    // with the list scrolled by 410 gives 460, which is row 11 at a row height of 41.
    return list->GlobalToLocal(position).y + (pane ? pane->PosY() : 0);
}

int CommandListView::RowAt(float contentY) const {
    if (commandItemHeight <= 0) return 0;
    // Floor rather than a plain cast, because a cast rounds towards zero: at a row height of 41,
    // -5 must give row -1, above the list, and not row 0.
    return static_cast<int>(std::floor(contentY / commandItemHeight));
}

void CommandListView::OnListTouchBegin(ui::EventContext& ctx) {
    // The right mouse button never drags lines.
    if (!ctx.HasInput() || ctx.Input().button == 1) return;
    // Watch this touch for the moment it starts to scroll the list, which is
    // when a drag may begin, whether or not the list is long enough to move.
    ctx.CaptureTouch();
    watchTouch_ = ctx.Input().touchId;
    watchStart_ = ctx.Input().position;
    watchFired_ = false;
}

void CommandListView::OnListTouchMove(ui::EventContext& ctx) {
    if (!ctx.HasInput() || ctx.Input().touchId != watchTouch_ || watchFired_) return;
    // Only vertical travel is compared with this, so a purely sideways move never begins a drag.
    // Without a root the limit is 10.
    const float threshold =
        static_cast<float>(ui::Root::Exists() ? ui::Root::Inst().DragThreshold() : 10);
    if (std::fabs(ctx.Input().position.y - watchStart_.y) < threshold) return;
    // Set before the attempt, so one touch tries to start a drag at most once even if the attempt
    // is refused.
    watchFired_ = true;
    // The line pressed is the one taken, however far the finger went before
    // the move counted as a scroll.
    StartDragEventItem(ctx.Input().touchId, watchStart_);
}

// Sorts a touch that has begun to move into one of three courses: plain scrolling, a range
// selection or a move. It does nothing while another drag is running, in edit mode 0 or when the
// touch has already lifted.
void CommandListView::StartDragEventItem(int touchId, ui::Vec2 position) {
    ui::Root& root = ui::Root::Inst();
    if (choiceState != 0 || EditMode() == 0 || !root.IsTouchDown(touchId) || !commandData ||
        !parts_.list)
        return;
    const int count = Count();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. An empty list gives row 0, which IsDraggable then refuses.
    const int row = std::clamp(RowAt(ContentY(position)), 0, std::max(count - 1, 0));
    if (position.x - root.Margin().x < kDragZone || !IsDraggable(row)) {
        // The list simply scrolls until the finger lifts.
        choiceState = 3;
        // The root ignores a second add of the same handler, and assigning over
        // the live connection would then take the only copy off.
        if (!touchUp_.Connected())
            touchUp_ = ui::Connection::Listen(
                &root, ui::Events::kTouchEnd,
                ui::EventCallback::Method(this, &CommandListView::OnStageTouchEnd));
        return;
    }
    auto* dummy = parts_.dummy;
    if (!dummy) return;
    const CommandItemModel* line = Line(row);
    if (parts_.dragSwitch) parts_.dragSwitch->SetSelectedIndex(1);
    dragTouch_ = touchId;
    // The pressed row lets go of its pressed look: the drag has the finger now,
    // and the row object may soon show another line.
    for (ui::Object* o = root.TouchTarget(); o; o = o->Parent()) {
        if (o->Parent() == parts_.list) {
            o->DispatchEvent(ui::Events::kTouchEnd);
            break;
        }
    }
    if (EditMode() == 1) {
        choiceState = 2;
        startPutItem = lastPutItem = row;
        // The old selection is cleared first, since later moves update only the rows that enter or
        // leave the new range.
        if (parts_.list) parts_.list->ClearSelection();
        SetHighlight(row, true);
        dummy->StartDrag(touchId);
        return;
    }
    choiceState = 1;
    // The floating row shows the moved command where the finger holds it.
    ui::Object* holder = dummy->Parent();
    const ui::Vec2 finger = root.TouchPosition(touchId);
    const ui::Vec2 local = holder ? holder->GlobalToLocal(finger) : finger;
    dummy->SetXY(0, local.y);
    // The floating row is filled before the cut below, because the cut takes the line out of the
    // list and the pointer must not be used after it.
    dummy->m_title->SetText(line->ToString());
    dummy->m_c1->SetSelectedIndex(0);
    dummy->m_n11->SetFillColor(LayerColour(line->layer));
    dummy->m_placeholder->SetSize(static_cast<float>(std::max(line->layer, 0) * 20),
                                  dummy->m_placeholder->Height());
    dummy->SetVisible(true);
    dummy->StartDrag(touchId);
    commandData->OperateItem(line->layer, row, false, -1);
    if (!commandData->CutItem()) {
        // Nothing was taken out: there is nothing to move.
        dummy->SetVisible(false);
        if (parts_.dragSwitch) parts_.dragSwitch->SetSelectedIndex(0);
        // Must be 0 before StopDrag: the drag end it brings then returns at once in
        // DragEndEventItem, instead of pasting a clipboard that does not hold this line.
        choiceState = 0;
        ui::Root::Inst().StopDrag(dummy);
        return;
    }
    // Keeps hold of the cut lines for the drop, whatever is put on the clipboard during the drag.
    moving_ = SingleData::commandcopy;
    startPutItem = lastPutItem = row;
    Redraw();
}

void CommandListView::OnDummyDragMove(ui::EventContext& ctx) {
    (void)ctx;
    // Pins the floating row to the left edge, so it follows the finger up and down only.
    if (parts_.dummy) parts_.dummy->SetX(0);
    const ui::Root& root = ui::Root::Inst();
    MoveDragEventItem(root.TouchPosition(dragTouch_));
}

void CommandListView::MoveDragEventItem(ui::Vec2 position) {
    ui::List* list = parts_.list;
    if (!list || (choiceState != 1 && choiceState != 2 && choiceState != 4)) return;
    float c = ContentY(position);
    if (ui::ScrollPane* pane = list->GetScrollPane()) {
        // Near the list's edges the list scrolls by itself, a row a move.
        const float h = commandItemHeight;
        // The offset as a value of 0 or less, so o + c is the finger's distance from the top of
        // the visible part. The lowest offset is height - content, for example -600 for 1000 of
        // content in a list 400 high.
        const float o = -pane->PosY();
        const float height = list->Height();
        const float content = pane->ContentSize().y;
        // With a row height of 41, a scroll position of 100 and the finger 20 below the top, o is
        // -100 and the goal becomes -59, which scrolls back one row to 59. The min and max stop it
        // at the ends of the content.
        float goal = o;
        if (o + c < h && o < 0) {
            goal = std::min(0.f, o + h);
        } else if (o + c > height - h && o > height - content) {
            goal = std::max(o - h, height - content);
        }
        if (goal != o) {
            pane->SetPosY(-goal);
            // The finger has not moved but the content under it has, so the row must be worked out
            // again.
            c = ContentY(position);
        }
    }
    const int count = Count();
    int d = RowAt(c);
    if (choiceState == 1) {
        // Over a place that cannot take the command, the mark stays on the last valid row, and
        // that row is where a release will drop it.
        if (d < 0 || d == lastPutItem || d >= count || !IsSelectable(d)) return;
        ShowMark(lastPutItem, false);
        ShowMark(d, true);
        lastPutItem = d;
        return;
    }
    // A range follows the finger past either end by stopping at the first or last line, whereas a
    // move above simply ignores such places.
    d = std::clamp(d, 0, std::max(count - 1, 0));
    if (choiceState == 2) {
        if (d == lastPutItem) return;
        const auto* at = Line(d);
        const auto* start = Line(startPutItem);
        // A line of lower layer lies outside the block the range began in. The range pauses with
        // its last row unchanged, so a release at this point still selects what was covered
        // before.
        if (at && start && at->layer < start->layer) {
            choiceState = 4;
            return;
        }
        const int oldLow = std::min(startPutItem, lastPutItem);
        const int oldHigh = std::max(startPutItem, lastPutItem);
        const int newLow = std::min(startPutItem, d);
        const int newHigh = std::max(startPutItem, d);
        // Only the difference between the old and new range is touched. With the start at 5, a
        // move from 8 to 3 clears 6 to 8 and lights 3 and 4, while 5 stays lit.
        for (int i = oldLow; i <= oldHigh; ++i)
            if (i < newLow || i > newHigh) SetHighlight(i, false);
        for (int i = newLow; i <= newHigh; ++i)
            if (i < oldLow || i > oldHigh) SetHighlight(i, true);
        lastPutItem = d;
        return;
    }
    // Paused over a line of lower layer: back inside the range, it goes on.
    if (d >= std::min(startPutItem, lastPutItem) && d <= std::max(startPutItem, lastPutItem))
        choiceState = 2;
}

void CommandListView::OnDummyDragEnd(ui::EventContext& ctx) {
    const bool cancelled = ctx.Input().cancelled;
    const ui::Vec2 at = ctx.Input().position;
    DragEndEventItem(at, cancelled);
}

// The single end for moves and ranges, reached from the toolkit, CancelDrag and OnFrame. A second
// call finds choiceState at 0 and returns, so moved lines are pasted once.
void CommandListView::DragEndEventItem(ui::Vec2 position, bool cancelled) {
    const int state = choiceState;
    if (state != 1 && state != 2 && state != 4) return;
    // The toolkit never clicks a press a drag took, so no tap follows to be
    // ignored; leaving showpop false would swallow the user's next real tap.
    showpop = true;
    if (parts_.dragSwitch) parts_.dragSwitch->SetSelectedIndex(0);
    if (parts_.dummy) parts_.dummy->SetVisible(false);
    ui::List* list = parts_.list;
    bool away = cancelled || !list;
    if (!away) {
        const ui::Root& root = ui::Root::Inst();
        const bool onScreen = position.x >= 0 && position.y >= 0 && position.x <= root.Width() &&
                              position.y <= root.Height();
        // Above the list counts as away, but below it does not: a release under the last row still
        // uses the last valid place.
        away = !onScreen || list->GlobalToLocal(position).y < 0;
    }
    // Reset before the redraws below, since RenderItem would otherwise draw the drop mark again.
    choiceState = 0;
    dragTouch_ = -1;
    if (state == 1) {
        // Released above the list, or lost: the command goes back.
        if (away || !IsSelectable(lastPutItem)) lastPutItem = startPutItem;
        ShowMark(lastPutItem, false);
        if (commandData) {
            const auto* line = Line(lastPutItem);
            const int layer = line ? line->layer : 0;
            // The drop place becomes the context in insert mode, so the paste goes in before that
            // line and takes its layer.
            commandData->OperateItem(layer, lastPutItem, false, -1);
            // The moved lines, whatever happened to the clipboard meanwhile.
            if (moving_) SingleData::commandcopy = moving_;
            commandData->PasteItem();
        }
        moving_.reset();
        lastPutItem = -1;
        startPutItem = -1;
        Redraw();
        return;
    }
    if (!away && commandData) {
        const auto* start = Line(startPutItem);
        // The end is passed as dragged, so it can be smaller than the start: a drag up from 5 to 3
        // sends 5 and 3. A drag that ended away sets no context and opens no menu.
        commandData->OperateItem(start ? start->layer : 0, startPutItem, false, lastPutItem);
        if (parts_.pageSwitch) parts_.pageSwitch->SetSelectedIndex(parts_.menuPage);
    }
    if (list) list->ClearSelection();
    startPutItem = lastPutItem = -1;
    Redraw();
}

void CommandListView::OnStageTouchEnd(ui::EventContext&) {
    TouchUp();
}

void CommandListView::TouchUp() {
    // Only the scrolling state ends here; a move or a range is ended by the floating row's own
    // drag end.
    if (choiceState == 3) choiceState = 0;
    touchUp_.Release();
}

// Safe to call in any state; when idle it does nothing. The scrolling state has no floating row to
// stop, so releasing its touch listener is enough.
void CommandListView::CancelDrag() {
    if (choiceState == 3) {
        TouchUp();
        return;
    }
    if (choiceState != 1 && choiceState != 2 && choiceState != 4) return;
    if (ui::Root::Exists() && parts_.dummy && ui::Root::Inst().IsDragging(parts_.dummy)) {
        // The toolkit ends the drag as cancelled, which brings its end here.
        ui::Root::Inst().StopDrag(parts_.dummy);
    }
    // Covers the case where no drag end arrived, for example when the root is gone. The position
    // is not used, because a cancelled end never looks at it.
    if (choiceState != 0) DragEndEventItem({}, true);
}

// ------------------------------------------------------------------ frame

void CommandListView::OnFrame(const std::any&) {
    if (!Bound()) return;
    // An empty weak reference also counts as expired, so a binding lasts past its first frame only
    // if Bind was given both a list and a floating row.
    if (listRef_.expired() || dummyRef_.expired()) {
        // The panel went without an unbind: nothing of it is touched again.
        Unbind();
        return;
    }
    // A drag whose end never came (the touch lost without a word): the moved
    // block goes back rather than stay in the clipboard only.
    if ((choiceState == 1 || choiceState == 2 || choiceState == 4) &&
        !(parts_.dummy && ui::Root::Inst().IsDragging(parts_.dummy)))
        DragEndEventItem({}, true);
    HandleKeys();
}

void CommandListView::HandleKeys() {
    engine::App* app = engine::App::Current();
    // The keys work only while the menu is open, which means a tap or a range has set the context
    // they act on.
    if (!app || !MenuOpen() || !parts_.list || !parts_.list->OnStage()) return;
    // A text field with the focus keeps its own editing keys.
    if (ui::Root::Inst().Focus()) return;
    const engine::Input& input = app->GetInput();
    const bool ctrl = input.KeyHeld(SDL_SCANCODE_LCTRL) || input.KeyHeld(SDL_SCANCODE_RCTRL);
    // The else chain allows one action per frame, with Delete first. Going through ClickPopMenu
    // gives the keys the same messages, redraw and closing as the menu entries.
    if (input.KeyDown(SDL_SCANCODE_DELETE)) {
        ClickPopMenu(4);
    } else if (ctrl && input.KeyDown(SDL_SCANCODE_C)) {
        ClickPopMenu(2);
    } else if (ctrl && input.KeyDown(SDL_SCANCODE_X)) {
        ClickPopMenu(5);
    } else if (ctrl && input.KeyDown(SDL_SCANCODE_V)) {
        ClickPopMenu(3);
    }
}
