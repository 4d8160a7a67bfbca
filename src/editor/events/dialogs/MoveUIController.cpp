/*
 * Edits a movement route as a list of steps that always shows one closing insertion row. Clicks on
 * the command grid either insert a step at once or set startindex and open a level list or pop-up,
 * whose answer uses startindex to build the step. Every new step goes through Insert, which places
 * it before the selected row and redraws the list. ShowRecord must run before any edit, because it
 * puts the insertion row in place that Insert and SelectedRow rely on. For a local event a map
 * preview is built once and shown while the dialog is entered.
 */
#include "editor/events/dialogs/MoveUIController.h"

#include <string>

#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/dialogs/MapPreview.h"
#include "editor/pickers/ValueUIController.h"
#include "frame/PopupManager.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "mapengine/TileMapManager.h"
#include "ui/List.h"

namespace {
enum Tag : std::uintptr_t { kGrid = 1, kDrop, kSubmitPos, kSubmitSleep, kDelete, kXBtn, kYBtn };

// What the grid's cells write: a step code, or a level list or pop-up to open.
struct Cell {
    enum Kind { Step, Levels, Pop } kind;
    int value;  // the code, or the code base of what opens
    int pop = 0;
};
// Indexed by the position of the clicked child in the grid, so the order here has to match the
// grid's. The codes do not simply count up: cell 14 writes 18 and cell 15 writes 12.
constexpr Cell kGridCells[25] = {
    {Cell::Step, 0},
    {Cell::Step, 1},
    {Cell::Step, 2},
    {Cell::Step, 3},
    {Cell::Levels, MoveUIController::kSpeedBase},
    {Cell::Step, 4},
    {Cell::Step, 5},
    {Cell::Step, 6},
    {Cell::Step, 7},
    {Cell::Levels, MoveUIController::kFrequencyBase},
    {Cell::Step, 8},
    {Cell::Step, 9},
    {Cell::Step, 10},
    {Cell::Step, 11},
    {Cell::Step, 18},
    {Cell::Step, 12},
    {Cell::Step, 13},
    {Cell::Step, 14},
    {Cell::Step, 15},
    {Cell::Pop, MoveUIController::kJumpByBase, MoveUIController::kParameterPop},
    {Cell::Step, 16},
    {Cell::Step, 17},
    {Cell::Pop, MoveUIController::kWalkToBase, MoveUIController::kParameterPop},
    {Cell::Pop, MoveUIController::kWaitBase, MoveUIController::kWaitPop},
    {Cell::Pop, MoveUIController::kJumpToBase, MoveUIController::kParameterPop},
};
// Speed and frequency both have this many levels, with consecutive codes from their base.
constexpr int kLevels = 5;

int ValueOf(const EventEditor::UI_SliderInput* s) {
    return s ? static_cast<int>(s->value) : 0;  // truncated toward zero
}

// A grid cell's caption: the label of the step it writes, the name of the
// level it opens ("速度:1" gives "速度"), or the pop-up's.
std::string Caption(const Cell& c) {
    switch (c.kind) {
        case Cell::Step:
            return CheckedLabel(EventConst::MoveType, c.value);
        case Cell::Levels: {
            const std::string first = CheckedLabel(EventConst::MoveType, c.value);
            // Without a colon find returns npos, and substr then gives the whole label.
            return first.substr(0, first.find(':'));
        }
        case Cell::Pop:
            // These labels are counted from the jump-by base, so the base is taken off to get the
            // index.
            return CheckedLabel(EventConst::MoveHighType, c.value - MoveUIController::kJumpByBase);
    }
    return {};
}

bool IsInsertionRow(const Poly<CommandItemModel>& r) {
    return r.As<AddModel>() != nullptr;
}
}  // namespace

void MoveUIController::BindControls() {
    // Read before the view is tested; it decides at the end of this method whether a map preview
    // is built.
    if (auto engine = DataManager::Get<CommandDataServer>())
        currentEventType = engine->CurrentEventType;
    if (!view) return;
    InitComboBox();
    ui::List* list = view->m_eventList;
    list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &MoveUIController::RenderEventItem);
    list->SetVirtual();
    ui::List* grid = view->m_movelist;
    // A package that gives its cells no captions still shows what each does.
    for (int i = 0; i < grid->NumChildren() && i < static_cast<int>(std::size(kGridCells)); ++i)
        if (ui::Object* cell = grid->GetChildAt(i); cell && cell->Text().empty())
            cell->SetText(Caption(kGridCells[static_cast<std::size_t>(i)]));
    grid->AddListener(ui::Events::kClickItem,
                      ui::EventCallback::Keyed(this, kGrid, [this, grid](ui::EventContext& c) {
                          // The pointer form of any_cast gives null for another type, so an event
                          // that does not carry a row is ignored.
                          auto* row = std::any_cast<ui::Object*>(&c.data);
                          if (row && *row) ClickCommand(grid->GetChildIndex(*row));
                      }));
    ui::List* drop = view->m_drop;
    drop->AddListener(ui::Events::kClickItem,
                      ui::EventCallback::Keyed(this, kDrop, [this, drop](ui::EventContext& c) {
                          auto* row = std::any_cast<ui::Object*>(&c.data);
                          if (row && *row) ClickDrop(drop->GetChildIndex(*row));
                      }));
    auto* jumpPop = view->m_jumppop;
    // Negative values are allowed because the same fields give offsets as well as positions.
    jumpPop->m_x->Init(-99, 99);
    jumpPop->m_y->Init(-99, 99);
    jumpPop->m_confirm->OnClick(ui::EventCallback::Keyed(
        this, kSubmitPos, [this](ui::EventContext&) { SubmitPos(); }));
    jumpPop->m_XBtn->OnClick(ui::EventCallback::Keyed(
        this, kXBtn, [this, b = jumpPop->m_XBtn](ui::EventContext&) { AddUI(b); }));
    jumpPop->m_YBtn->OnClick(ui::EventCallback::Keyed(
        this, kYBtn, [this, b = jumpPop->m_YBtn](ui::EventContext&) { AddUI(b); }));
    auto* sleepPop = view->m_sleeppop;
    sleepPop->m_time->Init(1, 10000);
    sleepPop->m_confirm->OnClick(ui::EventCallback::Keyed(
        this, kSubmitSleep, [this](ui::EventContext&) { SubmitSleep(); }));
    view->m_delete->OnClick(
        ui::EventCallback::Keyed(this, kDelete, [this](ui::EventContext&) { DeleteClick(); }));
    view->m_c1->SetSelectedIndex(kEditing);

    // A common event runs on whatever map is current: there is no map to show.
    if (currentEventType == CommandDataServer::EventType::Local)
        tilemapmanager = engine::Ref<TileMapManager>(MapPreview::OfCurrentMap());
}

// Uses view without a test; BindControls calls it only after checking view.
void MoveUIController::InitComboBox() {
    ComboItems items;
    SingleData::InitEventDropBox(items, true);
    view->m_eventID->Fill(items);
}

void MoveUIController::ShowRecord() {
    // A route read from an old or damaged file may lack its insertion row, or
    // hold more than one: exactly one closes the list.
    auto& steps = record.moveList;
    // Empty steps are dropped as well. A route of A, empty, insertion row, B becomes A, B,
    // insertion row.
    std::erase_if(steps, [](const Poly<CommandItemModel>& r) { return !r || IsInsertionRow(r); });
    steps.push_back(Poly<CommandItemModel>(AddModel()));
    if (!view) return;
    view->m_eventID->SelectId(record.targetID);
    // Selects the insertion row, so the first step added goes to the end of the route.
    RefreshList(static_cast<int>(steps.size()) - 1);
    // Only a stored 1 ticks a box; any other number reads as off.
    view->m_loop->SetSelected(record.loop == 1);
    view->m_waitover->SetSelected(record.wait == 1);
    view->m_ignore->SetSelected(record.must == 1);
    view->m_c1->SetSelectedIndex(kEditing);
}

// Redraws the list and then selects a row, pulling the index into range: with 3 rows, 5 becomes 2
// and -4 becomes 0. The row count is set first, so the selection applies to the new length.
void MoveUIController::RefreshList(int selected) {
    ui::List* list = view ? view->m_eventList : nullptr;
    if (!list) return;
    const int count = static_cast<int>(record.moveList.size());
    list->SetNumItems(count);
    list->RefreshVirtualList();
    if (selected >= count) selected = count - 1;
    if (selected < 0) selected = 0;
    list->SetSelectedIndex(selected);
    list->ScrollToView(selected);
}

void MoveUIController::RenderEventItem(int index, ui::Object* row) {
    const Poly<CommandItemModel>* step = CheckedAt(record.moveList, index);
    if (!row || !step || !*step) return;
    const std::string text = (*step)->ToString();
    // A row of the dialog's own item type has a separate title field; any other row takes the text
    // itself.
    if (auto* item = dynamic_cast<EventEditor::UI_MoveItem*>(row); item)
        item->m_title->SetText(text);
    else
        row->SetText(text);
}

// Falls back to the last row, the insertion row, when nothing valid is selected: with 3 rows, -1
// gives 2. An empty route would give -1, which is why ShowRecord has to add that row first.
int MoveUIController::SelectedRow() const {
    ui::List* list = view ? view->m_eventList : nullptr;
    const int last = static_cast<int>(record.moveList.size()) - 1;
    const int selected = list ? list->SelectedIndex() : -1;
    return selected < 0 || selected > last ? last : selected;
}

// Inserts before the selected row, never after the last one, so the insertion row stays at the
// end. With A, B, insertion row and B selected at 1, a new N gives A, N, B, insertion row with B
// selected at 2.
void MoveUIController::Insert(Poly<CommandItemModel> step) {
    const int at = SelectedRow();
    record.moveList.insert(record.moveList.begin() + at, std::move(step));
    // The same row stays selected, so further steps follow the new one.
    RefreshList(at + 1);
}

void MoveUIController::ClickCommand(int cell) {
    if (cell < 0 || cell >= static_cast<int>(std::size(kGridCells))) return;
    const Cell& c = kGridCells[cell];
    switch (c.kind) {
        case Cell::Step:
            Insert(Poly<CommandItemModel>(MoveItemModel(c.value)));
            return;
        case Cell::Levels:
            // Kept for the later click: ClickDrop adds the row to it to get the code, and the
            // captions set below follow the same sum.
            startindex = c.value;
            if (ui::List* drop = view ? view->m_drop : nullptr)
                for (int row = 0; row < kLevels && row < drop->NumChildren(); ++row)
                    drop->GetChildAt(row)->SetText(
                        CheckedLabel(EventConst::MoveType, startindex + row));
            if (view) view->m_c1->SetSelectedIndex(kLevelList);
            return;
        case Cell::Pop:
            startindex = c.value;
            JumpPopShow(c.pop);
            return;
    }
}

void MoveUIController::ClickDrop(int row) {
    if (view) view->m_c1->SetSelectedIndex(kEditing);
    if (row < 0 || row >= kLevels) return;
    // Accepts a row only if a level list was what the grid opened last, so a base left by a pop-up
    // cannot turn into a step. Row 2 of the speed list writes kSpeedBase + 2.
    if (startindex != kSpeedBase && startindex != kFrequencyBase) return;
    Insert(Poly<CommandItemModel>(MoveItemModel(startindex + row)));
}

// Clears the fields of both pop-ups, whichever page opens, so numbers from the last step do not
// carry over. The variable buttons are not touched and keep what they hold.
void MoveUIController::JumpPopShow(int page) {
    if (!view) return;
    auto* pop = view->m_jumppop;
    pop->m_x->SetValue(0);
    pop->m_y->SetValue(0);
    pop->m_c1->SetSelectedIndex(MoveCode::Numbers);
    view->m_sleeppop->m_time->SetValue(0);
    view->m_c1->SetSelectedIndex(page);
}

// Turns the pop-up's page and fields into one step. The pop-up is closed first, so a refused
// confirm also ends on the editing page.
void MoveUIController::SubmitPos() {
    if (!view) return;
    view->m_c1->SetSelectedIndex(kEditing);
    auto* pop = view->m_jumppop;
    // The group is the distance from the first base, which needs the bases to be numbered in the
    // same order as the groups. Values outside jump-by to jump-to add nothing.
    const int group = startindex - kJumpByBase;
    if (group < MoveCode::JumpBy || group > MoveCode::JumpTo) return;
    const int form = pop->m_c1->SelectedIndex();
    JumpItemModel step;
    switch (form) {
        case MoveCode::Numbers:
            step.parm = {ValueOf(pop->m_x), ValueOf(pop->m_y)};
            break;
        case MoveCode::Variables: {
            const auto x = ValueUIController::HeldIndex(pop->m_XBtn);
            const auto y = ValueUIController::HeldIndex(pop->m_YBtn);
            if (!x || !y) {
                PopupManager::ShowMessage(EventConst::PleaseSelectValueId);
                return;
            }
            step.parm = {*x, *y};
            break;
        }
        case MoveCode::CellVariable: {
            // One variable gives the whole cell here, so only the X button is read and the second
            // number is stored as 0.
            const auto cellVar = ValueUIController::HeldIndex(pop->m_XBtn);
            if (!cellVar) {
                PopupManager::ShowMessage(EventConst::PleaseSelectValueId);
                return;
            }
            step.parm = {*cellVar, 0};
            break;
        }
        default:
            return;
    }
    // The code is made from both group and form, since the numbers alone are ambiguous: 3 and 4
    // may be coordinates or the indexes of two variables.
    step.code = MoveCode::CodeOf(group, form);
    Insert(Poly<CommandItemModel>(std::move(step)));
}

void MoveUIController::SubmitSleep() {
    if (!view) return;
    view->m_c1->SetSelectedIndex(kEditing);
    JumpItemModel step;
    step.code = MoveCode::kWait;
    step.parm = {ValueOf(view->m_sleeppop->m_time), 0};
    // JumpPopShow sets the field to 0, so a time below 1 is raised: 0 is stored as 1, while 250
    // stays 250.
    if (step.parm[0] < 1) step.parm[0] = 1;
    Insert(Poly<CommandItemModel>(std::move(step)));
}

// Hides the pop-up while the variable picker is open and shows it again when the picker answers.
void MoveUIController::AddUI(ui::Object* button) {
    if (!view || !button) return;
    ui::Object* pop = view->m_jumppop;
    pop->SetVisible(false);
    // Held weakly, because the button or the pop-up may be gone by the time the picker answers.
    const std::weak_ptr<ui::Object> target = button->weak_from_this();
    const std::weak_ptr<ui::Object> popup = pop->weak_from_this();
    // Copied into the callback, so the answer is bound against the same list the picker was given.
    auto list = SingleData::variables;
    auto* picker = CreateK<ValueUIController>(
        ValueUIController::Info(ValueUIController::HeldIndex(button).value_or(0), list,
                                EventConst::selectVarate),
        [target, popup, list](const ScreenData& result) {
            // Comes before the test of the answer, so the pop-up also returns when nothing was
            // picked.
            if (auto p = popup.lock()) p->SetVisible(true);
            const int* picked = result.Get<int>("MoveUIController::AddUI");
            if (!picked) return;
            if (auto b = target.lock()) ValueUIController::Bind(b.get(), list, *picked);
        });
    AddChild(picker);
}

void MoveUIController::DeleteClick() {
    const int at = SelectedRow();
    const Poly<CommandItemModel>* step = CheckedAt(record.moveList, at);
    // The insertion row is refused, which keeps the route from losing its closing row.
    if (!step || IsInsertionRow(*step)) {
        PopupManager::ShowMessage(EventConst::SelectCanDele);
        return;
    }
    record.moveList.erase(record.moveList.begin() + at);
    // Selects the row above the removed one: deleting row 2 selects 1, deleting row 0 selects what
    // is now row 0.
    RefreshList(at > 0 ? at - 1 : 0);
}

bool MoveUIController::WriteRecord(MoveModel& out) {
    // The insertion row counts too, so two rows are the least that hold a real step.
    if (out.moveList.size() < 2) {
        PopupManager::ShowMessage(EventConst::NoOperation);
        return false;
    }
    // A target that the list no longer offers (a removed event) is kept as
    // it was rather than turned into another actor.
    if (view && view->m_eventID->Value())
        out.targetID = view->m_eventID->SelectedId();
    if (view) {
        out.wait = view->m_waitover->Selected() ? 1 : 0;
        out.loop = view->m_loop->Selected() ? 1 : 0;
        out.must = view->m_ignore->Selected() ? 1 : 0;
    }
    return true;
}

// The map is made active before the lease takes the cameras; OnExit undoes the two in reverse.
void MoveUIController::OnEnter() {
    CommandDialog::OnEnter();
    if (auto* map = tilemapmanager.Get()) map->Object()->SetActive(true);
    if (!lease_) lease_.emplace(view, true);
}

void MoveUIController::OnExit() {
    // Gives the cameras and the controller back while the map is still active, and only then is
    // the map hidden.
    lease_.reset();
    if (auto* map = tilemapmanager.Get()) map->Object()->SetActive(false);
    CommandDialog::OnExit();
}

void MoveUIController::OnDispose() {
    if (auto* map = tilemapmanager.Get()) map->Dispose();
    // The reference is emptied after disposal, so later calls find no map to act on.
    tilemapmanager = {};
    CommandDialog::OnDispose();
}
