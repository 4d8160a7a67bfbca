/*
 * Fills the actor form from the current record, writes it back, and runs the pop-up for one
 * equipment slot. EquiRender stamps each row with its slot index, EquiClick reads that stamp and
 * opens the pop-up with the career, slot and lock. The pop-up's data field first carries this
 * request and then the edited slot. Both pop-up callbacks find their actor through the row noted
 * at opening, so a different selection in the meantime does not redirect the result.
 */
#include "editor/database/pages/RoleUIController.h"

#include <charconv>
#include <cmath>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/pickers/SelectCharUIController.h"
#include "frame/DialogManager.h"
#include "ui/Event.h"
#include "ui/Loader.h"

namespace {

// Slot 0 takes its items from the weapon table; the other slots use the armor table, so the index
// also decides which name lookup and which filler apply.
constexpr int kWeaponSlot = 0;

// Accepts a text only when all of it is one integer that fits an int. "12" gives 12 and "-1" gives
// -1, but "12a" stops at the letter and gives nothing, as do a missing text, an empty one and a
// number out of range.
std::optional<int> ParseId(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    auto [at, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

// Cuts the input's float value towards zero, so 7.9 is level 7. Without an input the result is 1,
// the lowest level the form shows.
int Level(const EventEditor::UI_SliderInput* input) {
    return input ? static_cast<int>(std::trunc(input->value)) : 1;
}

}  // namespace

// Nests two addresses in one: the sheet's file in the character folder, then the fallback picture,
// with cell 0 last. An empty sheet name still yields a well-formed address, one that names just
// the folder.
std::string RoleUIController::PortraitUrl(const std::string& sheet) {
    return "[cutqtr://][file:///" + Config::CharacterLibFolder() + sheet + "][" + kNoPortrait +
           "][0]";
}

void RoleUIController::InitForm(EventEditor::UI_RolePanel& panel) {
    wiring.Listen(panel.m_loader, ui::Events::kClick,
                  ui::EventCallback::Method(this, &RoleUIController::ClickLoader));
    panel.m_startLevel->Init(kMinLevel, kMaxLevel);
    panel.m_maxLevel->Init(kMinLevel, kMaxLevel);
    wiring.Render(panel.m_equilist,
                  ui::Delegate<int, ui::Object*>::Method(this, &RoleUIController::EquiRender));
    wiring.Listen(panel.m_equilist, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &RoleUIController::EquiClick));
    wiring.Listen(panel.m_career, ui::Events::kChanged,
                  ui::EventCallback::Method(this, &RoleUIController::CareerChange));
}

// The career box is refilled on every entry, and the actor's career must be selected after the
// filling because the selection looks for the id among the new entries.
void RoleUIController::EnterForm(EventEditor::UI_RolePanel& panel) {
    ComboItems careers;
    SingleData::InitCareerDropBox(careers);
    panel.m_career->Fill(careers);
    if (const RoleModel* actor = currentModel()) panel.m_career->SelectId(actor->careerid);
}

void RoleUIController::ShowRecord(EventEditor::UI_RolePanel& panel, RoleModel& actor) {
    ShowPortrait();
    panel.m_descript->setText(actor.descript.value_or(""));
    panel.m_equilist->SetNumItems(static_cast<int>(EventConst::equiname.size()));
    panel.m_career->SelectId(actor.careerid);
    // Levels are stored counting from 0 and shown counting from 1: a stored 0 appears as 1, a
    // stored 98 as 99. StoreRecord takes the 1 off again.
    panel.m_startLevel->SetValue(static_cast<float>(actor.slevel + 1));
    panel.m_maxLevel->SetValue(static_cast<float>(actor.elevel + 1));
}

void RoleUIController::StoreRecord(EventEditor::UI_RolePanel& panel, RoleModel& actor) {
    actor.descript = panel.m_descript->text();
    actor.slevel = Level(panel.m_startLevel) - 1;
    actor.elevel = Level(panel.m_maxLevel) - 1;
    // The starting level may not exceed the highest one, and the highest wins: a start of 20 with
    // a highest of 10 is read as 19 and 9, then stored as 9 and 9.
    if (actor.elevel < actor.slevel) actor.slevel = actor.elevel;
}

// Empties the description and the slot list and puts the fallback picture in the loader, so
// nothing of the last actor stays on the form.
void RoleUIController::ClearForm(EventEditor::UI_RolePanel& panel) {
    panel.m_descript->setText("");
    panel.m_equilist->SetNumItems(0);
    panel.m_loader->SetUrl(kNoPortrait);
}

void RoleUIController::ShowPortrait() {
    const RoleModel* actor = currentModel();
    if (view && actor)
        view->m_loader->SetUrl(PortraitUrl(actor->path.value_or("")));
}

void RoleUIController::RedrawSlots() {
    if (view)
        view->m_equilist->SetNumItems(static_cast<int>(EventConst::equiname.size()));
}

// A box value that is no number leaves the career alone. The slots are redrawn because EquiRender
// decides by career which items to name.
void RoleUIController::CareerChange() {
    RoleModel* actor = currentModel();
    if (!actor || !view) return;
    if (const auto id = ParseId(view->m_career->Value())) actor->careerid = *id;
    RedrawSlots();
}

void RoleUIController::EquiRender(int index, ui::Object* item) {
    auto* row = dynamic_cast<EventEditor::UI_SEquiItem*>(item);
    const RoleModel* actor = currentModel();
    if (!row || !actor) return;
    // A slot the record does not have is drawn as unlocked with item id -1.
    const SEquiModel slot = CheckedGet(actor->equips, index, SEquiModel{0, -1});
    row->m_type->SetText(CheckedLabel(EventConst::equiname, index));
    row->m_lock->SetVisible(slot.freeze == 1);
    // An item the actor's career may not equip shows as none; the stored
    // id stays, for a career change back.
    const bool allowed = SingleData::IsCanEqui(actor->careerid, slot.id, index);
    row->m_name->SetText(!allowed               ? EventConst::NullStr
                         : index == kWeaponSlot ? SingleData::GetWeaponName(slot.id)
                                                : SingleData::GetArmorName(slot.id));
    // EquiClick reads this index to learn which slot was tapped; a row without it is ignored
    // there.
    row->data = index;
}

void RoleUIController::EquiClick(ui::EventContext& context) {
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // an unexpected click payload just ends the handler.
    auto* const* row = std::any_cast<ui::Object*>(&context.data);
    RoleModel* actor = currentModel();
    if (!row || !*row || !actor) return;
    const int* index = std::any_cast<int>(&(*row)->data);
    if (!index) return;
    selectindex = *index;
    SEquiUIController::Info info;
    info.careerid = actor->careerid;
    info.id = selectindex;
    info.freeze = CheckedGet(actor->equips, selectindex, SEquiModel{0, -1}).freeze;
    // Notes which actor is on show, since the answer arrives later and another actor may be
    // selected by then.
    const auto shown = ShownRow();
    // The callback holds a Ref and a copy of the slot index: the page may be gone when the pop-up
    // answers, and selectindex may have moved on to another slot.
    AddChild(BaseController::CreateK<SEquiUIController>(
        info, [ref = engine::Ref<RoleUIController>(this), shown,
               slot = selectindex](const ScreenData& result) {
            RoleUIController* self = ref.Get();
            const SEquiModel* chosen = result.Get<SEquiModel>("RoleUIController");
            // The slot belongs to the actor shown when the pop-up opened.
            if (!self || !chosen) return;
            RoleModel* actor = self->Resolve(shown);
            if (!actor) return;
            // The record is checked before the slot is looked up; if the slot still does not
            // exist, CheckedAt gives null and nothing is stored.
            actor->CheckData();
            if (SEquiModel* stored = CheckedAt(actor->equips, slot)) *stored = *chosen;
            self->RedrawSlots();
        }));
}

void RoleUIController::ClickLoader() {
    const RoleModel* actor = currentModel();
    if (!actor) return;
    const auto shown = ShownRow();
    AddChild(BaseController::CreateK<SelectCharUIController>(
        SelectCharUIController::Info(Config::CharacterLibFolder(), actor->path.value_or(""), 0, 0),
        [ref = engine::Ref<RoleUIController>(this), shown](const ScreenData& result) {
            RoleUIController* self = ref.Get();
            // A result that is not the picker's Info leaves the sheet as it was.
            if (!self || !result.Holds<SelectCharUIController::Info>())
                return;
            // Resolved from the row noted at opening. ShowPortrait then draws whichever actor is
            // current, so a sheet stored for an actor no longer shown does not appear on the form.
            RoleModel* actor = self->Resolve(shown);
            if (!actor) return;
            actor->path = result.Get<SelectCharUIController::Info>()->selectpath;
            self->ShowPortrait();
        }));
}

void RoleUIController::OnDispose() {
    // The sheet's picture goes with the page; the panel stays cached.
    if (view) view->m_loader->SetUrl("");
    DatabasePage::OnDispose();
}

// When the panel cannot be created, an empty component stands in for it, so the base still has a
// view to set up; the confirm button is then not connected.
void SEquiUIController::OnInit() {
    uiType = UIType::Pop;
    view = EventEditor::UI_SEquiPop::CreateInstance();
    mview =
        view ? std::static_pointer_cast<ui::Component>(view) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    if (view)
        view->m_comfirm->AddListener(
            ui::Events::kClick, ui::EventCallback::Method(this, &SEquiUIController::ClickConfirm));
}

void SEquiUIController::OnEnter() {
    const Info* info = data.Get<Info>("SEquiUIController");
    if (info && view) {
        ComboItems entries;
        // A career that is gone (the table got shorter) may equip nothing;
        // the fillers would read -1 as "any career".
        const bool known =
            SingleData::careers && CheckedAt(*SingleData::careers, info->careerid) != nullptr;
        // An unknown career gets an empty weapon list, which leaves just the none row whatever the
        // slot is.
        if (!known)
            SingleData::InitDropBox(SingleData::List<WeaponModel>(), entries, true);
        else if (info->id == kWeaponSlot)
            SingleData::InitWeaponDropBox(entries, true, info->careerid);
        else
            SingleData::InitArmorDropBox(entries, info->id, true, info->careerid);
        view->m_EquiDrop->Fill(entries);
        // The box opens on its first row, not on the slot's item.
        if (!entries.items.empty()) view->m_EquiDrop->SetSelectedIndex(0);
        view->m_freeze->SetSelected(info->freeze == 1);
    }
    BaseController::OnEnter();
}

// Turns the form into the SEquiModel the opener looks for. The none row counts as a choice when
// its value is a number; a box without a numeric value does not.
void SEquiUIController::ClickConfirm() {
    const std::optional<int> id =
        view ? ParseId(view->m_EquiDrop->Value()) : std::nullopt;
    if (!id) {
        DialogManager::ShowNormal(EventConst::SelectCantEmpty);
        // Clears the incoming Info, so the opener finds no slot in the result and keeps the stored
        // one.
        data.reset();
        BaseController::ClickConfirm();
        return;
    }
    SEquiModel slot;
    slot.id = *id;
    slot.freeze = view->m_freeze->Selected() ? 1 : 0;
    data = slot;
    BaseController::ClickConfirm();
}

void SEquiUIController::OnDispose() {
    BaseController::OnDispose();
    view.reset();
}
