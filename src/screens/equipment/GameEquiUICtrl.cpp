/*
 * Runs the equipment screen over three lists, the worn slots, the tabs and the bag entries, with
 * one focus for all of them kept in lastlist and lastindex. Focusing a piece previews its effect;
 * choosing it again, or pressing confirm, passes it to the equipment rules. The current tab is
 * held by controller m_c1, whose change event leads to ChangeTag, which focuses the tab and
 * refills the bag list. After a successful change the lists and the hero's values are both
 * rebuilt.
 */
#include "screens/equipment/GameEquiUICtrl.h"

#include <array>

#include "data/CheckedAccess.h"
#include "data/DatabaseModels.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "engine/Log.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/ScreenCommon.h"
#include "screens/views/RunUIViews.h"
#include "services/images/SpriteExtend.h"

namespace {
// The "first" constants start runs of consecutive terms to which a row index is added: slot 2
// takes term 15, and the five slots use 13 to 17, just before the four value labels at 18 to 21.
constexpr int kFirstTabTerm = 6;
constexpr int kTitleTerm = 9;
constexpr int kFirstSlotTerm = 13;
constexpr int kFirstStatTerm = 18;
constexpr int kEquipTerm = 26;
constexpr int kTakeOffTerm = 27;
constexpr int kHeldTerm = 29;
constexpr int kTabCount = 2;
constexpr const char* kEmptySlot = "无";

ui::Color32 ToColor32(core::Color c) {
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128 and 1 becomes 255. The input has to
    // lie between 0 and 1 for the result to fit.
    auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

std::string NameOf(const std::shared_ptr<const ItemModel>& record) {
    return record && record->name ? *record->name : std::string();
}
}  // namespace

int GameEquiUICtrl::tab() const {
    // Read from the controller each time instead of being copied, so the renderers and the rules
    // work on the same tab.
    return view ? view->m_c1->SelectedIndex() : 0;
}

equipment::Hero GameEquiUICtrl::Hero() const {
    // The pointers are borrowed from the shared current records, so a Hero is built for each use
    // and not kept.
    return {SingleData::actor.get(), SingleData::role.get(), SingleData::career.get()};
}

void GameEquiUICtrl::OnInit() {
    view = RunUI::UI_EquiPanel::CreateInstance();
    mview = view;
    GameBaseUICtrl::OnInit();
    if (!view) return;
    using Renderer = ui::Delegate<int, ui::Object*>;
    view->m_equi->itemRenderer = Renderer::Method(this, &GameEquiUICtrl::EquiRender);
    view->m_equi->AddListener(ui::Events::kClickItem,
                              ui::EventCallback::Method(this, &GameEquiUICtrl::ClickItem));
    view->m_stuff->itemRenderer = Renderer::Method(this, &GameEquiUICtrl::StuffRender);
    // Of the three lists this one alone is virtual, which is why focus marks look their row up
    // through RowAt and why stick moves scroll before they select.
    view->m_stuff->SetVirtual();
    view->m_stuff->AddListener(ui::Events::kClickItem,
                               ui::EventCallback::Method(this, &GameEquiUICtrl::ClickItem));
    view->m_tag->itemRenderer = Renderer::Method(this, &GameEquiUICtrl::RenderTag);
    // The count comes after the renderer, since the renderer has to be in place when the two rows
    // are filled.
    view->m_tag->SetNumItems(kTabCount);
    view->m_tag->AddListener(ui::Events::kClickItem,
                             ui::EventCallback::Method(this, &GameEquiUICtrl::ClickTag));
    // Tab taps and stick moves just set this controller; the work of changing tabs hangs on its
    // event, so both routes end in ChangeTag.
    view->m_c1->AddListener(
        ui::Events::kChanged,
        ui::EventCallback::Keyed(this, 1, [this](ui::EventContext&) { ChangeTag(); }));
    view->m_title->SetText(screens::Term(kTitleTerm));
    ui::TextField* labels[] = {view->m_at, view->m_de, view->m_gr, view->m_lu};
    for (int i = 0; i < 4; ++i)
        if (labels[i]) labels[i]->SetText(screens::Term(kFirstStatTerm + i));
}

void GameEquiUICtrl::OnEnter() {
    RefreshText();
    if (view) view->m_equi->SetNumItems(equipment::kSlotCount);
    // Called directly because entering does not change the controller's page, so no event would
    // fill the bag list. It also puts the starting focus on the current tab.
    ChangeTag();
    GameBaseUICtrl::OnEnter();
    screens::ShiftForController(mview.get());
}

void GameEquiUICtrl::RefreshText() {
    if (!view) return;
    const equipment::Hero hero = Hero();
    std::array<int, 5> stats{};
    std::string name;
    if (hero.role && hero.career) {
        // Passing -1 twice asks for the values with no piece exchanged. Without a role and a
        // career the zeros above are shown instead.
        stats = SingleData::ChangeEqui(-1, -1);
        name = hero.role->name.value_or("");
    }
    view->m_name->SetText(name);
    ui::TextField* fields[] = {view->m_att1, view->m_def1, view->m_agi1, view->m_luc1};
    // The first of the five results has no field here, so field i takes element i + 1.
    for (int i = 0; i < 4; ++i)
        if (fields[i]) fields[i]->SetText(std::to_string(stats[static_cast<std::size_t>(i + 1)]));
    view->m_descript->SetText("");
    // An earlier preview was measured against the previous equipment, so it is dropped along with
    // the description.
    Att2Reset();
}

void GameEquiUICtrl::Att2Reset() {
    if (!view) return;
    for (ui::TextField* f :
         {view->m_att2, view->m_def2, view->m_agi2, view->m_luc2, view->m_icount})
        if (f) f->SetText("");
}

void GameEquiUICtrl::ShowPreview(int slot, int id) {
    // An id of -1 previews the slot as emptied. Each new value is coloured against the current
    // one: 12 against 10 is green, 8 against 10 is red.
    const std::array<int, 5> preview = SingleData::ChangeEqui(slot, id);
    const std::array<int, 5> current = SingleData::ChangeEqui(-1, -1);
    ui::TextField* fields[] = {view->m_att2, view->m_def2, view->m_agi2, view->m_luc2};
    for (int i = 0; i < 4; ++i) {
        if (!fields[i]) continue;
        const auto k = static_cast<std::size_t>(i + 1);
        fields[i]->SetText(std::to_string(preview[k]));
        fields[i]->SetTextColor(ToColor32(equipment::DecideSize(preview[k], current[k])));
    }
}

void GameEquiUICtrl::RenderTag(int index, ui::Object* row) {
    row->SetText(screens::Term(kFirstTabTerm + index));
    row->data = index;
    screens::SetFocusMark(row, lastlist == view->m_tag && lastindex == index);
}

void GameEquiUICtrl::EquiRender(int index, ui::Object* row) {
    auto* item = dynamic_cast<RunUI::UI_EquiItem*>(row);
    if (!item) return;
    item->m_part->SetText(screens::Term(kFirstSlotTerm + index));
    screens::SetFocusMark(item, lastlist == view->m_equi && lastindex == index);
    // ClickItem reads this index back to learn which row was tapped.
    item->data = index;
    item->m_n12->SetText(screens::Term(kTakeOffTerm));
    const equipment::Hero hero = Hero();
    // The id tells whether the slot is occupied, separately from the record: an id whose record is
    // missing shows a blank name, while an empty slot shows the "无" text.
    const int id = hero.actor ? CheckedGet(hero.actor->equis, index, -1) : -1;
    const auto record = equipment::WornRecord(hero.actor, index);
    IconSelect::SetIcon(*item->m_icon, record ? record->icon : -1);
    item->m_name->SetText(id >= 0 ? NameOf(record) : kEmptySlot);
    // An empty slot is not greyed even if the role fixes it; the grey marks a worn piece that
    // cannot come off.
    item->SetGrayed(id >= 0 && equipment::SlotFixed(hero.role, index));
}

void GameEquiUICtrl::StuffRender(int index, ui::Object* row) {
    auto* item = dynamic_cast<RunUI::UI_EStuffItem*>(row);
    if (!item || !SingleData::archve) return;
    const GoodsSaveInfo* entry =
        SingleData::archve->GetSaveItemAt(equipment::BagType(tab()), index);
    const auto record = equipment::CandidateRecord(*SingleData::archve, tab(), index);
    item->m_count->SetText(entry ? std::to_string(entry->count) : "");
    item->m_n28->SetText(screens::Term(kEquipTerm));
    IconSelect::SetIcon(*item->m_icon, record ? record->icon : -1);
    item->m_title->SetText(NameOf(record));
    // The grey is a display hint; the refusal itself comes from Equip when the entry is chosen.
    item->SetGrayed(equipment::CandidateGreyed(Hero(), *SingleData::archve, tab(), index));
    // A recycled row may still carry the mark of the entry it showed before, so the mark is worked
    // out again from the shared focus on each draw.
    screens::SetFocusMark(item, lastlist == view->m_stuff && lastindex == index);
    item->data = index;
}

void GameEquiUICtrl::ChangeTag() {
    if (!view) return;
    // The focus leaves the bag list before that list is refilled, so no row of the new tab is
    // drawn with the old tab's mark.
    ChangeSelect(view->m_tag, tab());
    view->m_tag->SetSelectedIndex(tab());
    view->m_descript->SetText("");
    Att2Reset();
    RefreshStufffList();
}

void GameEquiUICtrl::RefreshStufffList() {
    if (!view) return;
    if (tab() != 0 && tab() != 1) return;
    const auto* list =
        SingleData::archve ? SingleData::archve->ListOf(equipment::BagType(tab())) : nullptr;
    view->m_stuff->SetNumItems(list ? static_cast<int>(list->size()) : 0);
    // Asked for explicitly because two tabs, or the bag before and after an exchange, can have
    // equal counts but different entries.
    view->m_stuff->RefreshVirtualList();
}

void GameEquiUICtrl::RefreshList() {
    if (view) {
        view->m_equi->SetNumItems(equipment::kSlotCount);
        // The number of slots stays at five, so each row is redrawn by hand to pick up the changed
        // piece.
        for (int i = 0; i < view->m_equi->NumChildren(); ++i)
            EquiRender(i, view->m_equi->GetChildAt(i));
    }
    RefreshStufffList();
}

void GameEquiUICtrl::ChangeSelect(ui::List* list, int index) {
    // The old mark has to be cleared while lastlist and lastindex still describe it. If that row
    // is scrolled out of a virtual list, RowAt gives null and there is no mark to clear.
    if (lastlist) {
        if (ui::Object* old = screens::RowAt(lastlist, lastindex)) {
            engine::Log::Info("recovery select");
            screens::SetFocusMark(old, false);
        }
    }
    lastlist = list;
    lastindex = index;
    screens::SetFocusMark(screens::RowAt(list, index), true);
}

void GameEquiUICtrl::ClickItem(ui::EventContext& ctx) {
    ui::Object* row = screens::ClickedRow(ctx);
    const int index = screens::RowIndex(row);
    // The row's parent tells which list was tapped, so one handler serves both the slots and the
    // bag. The first tap on bag row 3 previews it, and a second tap on the same row equips it.
    auto* list = row ? dynamic_cast<ui::List*>(row->Parent()) : nullptr;
    if (!list || index < 0) return;
    if (list == lastlist && index == lastindex)
        SecondSelect(list, index);
    else
        SelectItem(list, index);
}

void GameEquiUICtrl::ClickTag(ui::EventContext& ctx) {
    const int index = screens::RowIndex(screens::ClickedRow(ctx));
    if (index >= 0) view->m_c1->SetSelectedIndex(index);
}

void GameEquiUICtrl::SelectItem(ui::List* list, int index) {
    if (!list || !view) return;
    index = screens::ClampRow(index, list->NumItems());
    ChangeSelect(list, index);
    if (!SingleData::archve) return;
    if (list == view->m_stuff) {
        const GoodsSaveInfo* entry =
            SingleData::archve->GetSaveItemAt(equipment::BagType(tab()), index);
        const auto record = equipment::CandidateRecord(*SingleData::archve, tab(), index);
        // The focus has already moved by now; without an entry or a record the description and
        // preview stay as they were.
        if (!entry || !record) return;
        view->m_icount->SetText(screens::Term(kHeldTerm) + std::to_string(entry->count));
        view->m_descript->SetText(record->describe.value_or(""));
        // The slot comes from the record, 0 for a weapon and the part for an armor, so the preview
        // exchanges the same slot that Equip would.
        ShowPreview(equipment::SlotOf(tab(), record.get()), entry->id);
        return;
    }
    // From here on the index is taken as a slot. The tab list therefore gets its focus through
    // ChangeSelect and does not pass through this method.
    const auto worn = equipment::WornRecord(SingleData::actor.get(), index);
    if (!worn) {
        view->m_descript->SetText("");
        Att2Reset();
        return;
    }
    view->m_descript->SetText(worn->describe.value_or(""));
    view->m_icount->SetText("");
    // Focusing a worn piece shows what the values would become without it, matching what a second
    // press does.
    ShowPreview(index, -1);
}

void GameEquiUICtrl::SecondSelect(ui::List* list, int index) {
    if (list == view->m_stuff)
        Equipment(index);
    else if (list == view->m_equi)
        TakeOff(index);
}

void GameEquiUICtrl::Equipment(int index) {
    if (!SingleData::archve) return;
    const std::string refusal = equipment::Equip(Hero(), *SingleData::archve, tab(), index);
    if (!refusal.empty()) {
        screens::Toast(refusal);
        return;
    }
    // The lists show the moved piece and the new counts; the text refresh then recomputes the
    // values and clears the preview. TakeOff ends in the same way.
    RefreshList();
    RefreshText();
}

void GameEquiUICtrl::TakeOff(int part) {
    engine::Log::Info("脱");
    if (!SingleData::archve) return;
    const std::string refusal = equipment::TakeOff(Hero(), *SingleData::archve, part);
    if (!refusal.empty()) {
        screens::Toast(refusal);
        return;
    }
    RefreshList();
    RefreshText();
}

void GameEquiUICtrl::FireClick() {
    GameLaunch::PlayConfirm();
    // Equipping the last copy of a piece can leave the bag shorter than the focused index, so the
    // range is tested again here and such a press gets the toast.
    if (view && lastlist && lastlist != view->m_tag && lastindex >= 0 &&
        lastindex < lastlist->NumItems()) {
        SecondSelect(lastlist, lastindex);
        return;
    }
    screens::Toast("请选择");
}

void GameEquiUICtrl::MenuClick() {
    GameLaunch::PlayCancel();
    RemoveFromParent(true);
}

void GameEquiUICtrl::MoveInput(InputType dir) {
    GameLaunch::PlayCursor();
    if (!view) return;
    ui::List* slots = view->m_equi;
    ui::List* tags = view->m_tag;
    ui::List* stuff = view->m_stuff;
    // With no focus yet, a stick move is counted from the bag list.
    ui::List* current = lastlist ? lastlist : stuff;
    if (!current) return;
    const int a = lastindex;
    // One line for the tabs treats them as a single row, so moving up or down leaves them instead
    // of stepping between them.
    const int n = current == tags ? 1 : screens::LinesOf(current);
    const auto step = screens::StepInList(a, n, current->NumItems(), dir);
    using Kind = screens::NavStep::Kind;
    ui::List* next = current;
    int index = step.index;
    if (step.kind == Kind::Stay) return;
    // The lists are stacked as slots, tabs, bag. Leaving upward from the slots or downward from
    // the bag has no target and keeps the focus.
    if (step.kind == Kind::LeaveUp) {
        if (current == stuff) {
            next = tags;
            index = tab();
        } else if (current == tags) {
            next = slots;
            // Lands on the bottom row of the first column, the one nearest the tabs: index 4 when
            // the five slots form one column.
            index = screens::LinesOf(slots) - 1;
        } else {
            return;
        }
    } else if (step.kind == Kind::LeaveDown) {
        if (current == slots) {
            next = tags;
            index = tab();
        } else if (current == tags) {
            next = stuff;
            index = 0;
        } else {
            return;
        }
    }
    if (!next) return;
    index = screens::ClampRow(index, next->NumItems());
    if (next == tags) {
        // Within the tabs a move switches the tab, and the controller's event then moves the
        // focus. Arriving from another list lands on the tab already selected, which would raise
        // no event, so the focus and texts are set here.
        if (lastlist == tags) {
            view->m_c1->SetSelectedIndex(index);
        } else {
            ChangeSelect(tags, index);
            view->m_descript->SetText("");
            Att2Reset();
        }
        return;
    }
    engine::Log::Info("index：" + std::to_string(index));
    // Scrolling comes first because SelectItem can mark only a row that is bound to an object.
    if (next == stuff) next->ScrollToView(index);
    SelectItem(next, index);
}
