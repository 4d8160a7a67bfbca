/*
 * Shows a career's stat curves, experience values and permitted equipment, and edits them through
 * pop-ups. List rows carry their index in their data, which the click handlers read back to find
 * the stat or entry. A pop-up's callback looks the career up again from the row noted at opening,
 * writes the result and redraws that part of the form. The equipment menu is lifted out of the
 * panel while it shows and must be put back before the panel is let go. The second class here is
 * the pop-up that picks one equipment type and item.
 */
#include "editor/database/pages/CareerUIController.h"

#include <algorithm>
#include <any>
#include <string>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/DeepCopy.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/database/AttrPopUIController.h"
#include "editor/database/ExpPopUIController.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/List.h"
#include "ui/Root.h"

namespace {
// Upper end of the curve scale for stat 0; the other four stats use kStatMax.
constexpr int kHpMax = 9999;
constexpr int kStatMax = 999;
// The one text of this page that is not in the UI text table.
constexpr const char* kNothingToPick = "选择不能为空，请先添加相应装备";

// Reads the index a renderer left in the row's data. A null row, or one whose data holds no int,
// gives -1, which the callers' range checks turn away.
int RowData(const ui::Object* row) {
    if (!row) return -1;
    const int* i = std::any_cast<int>(&row->data);
    return i ? *i : -1;
}

// Without an owner the pop-up goes under the state manager's current state.
void AddPopUp(UState* owner, BaseController* pop) {
    if (owner)
        owner->AddChild(pop);
    else if (UState* current = BaseController::statemanager()->CurState())
        current->AddChild(pop);
}
}  // namespace

// Joins at most the first three values with commas: {10, 20, 30, 40} becomes "10,20,30", and an
// empty list gives an empty text.
std::string CareerUIController::ExpText(const std::vector<int>& exps) {
    std::string text;
    for (std::size_t i = 0; i < exps.size() && i < 3; ++i) {
        if (i) text += ",";
        text += std::to_string(exps[i]);
    }
    return text;
}

// Null for a stat out of range and also for one whose row has not been drawn yet, since canvases
// are made in RendererAttribute.
DrawData* CareerUIController::Canvas(int stat) const {
    return stat >= 0 && stat < kStats ? drawdata[static_cast<std::size_t>(stat)].get() : nullptr;
}

// The list's click event carries the clicked row as its data; an event without one gives -1.
int CareerUIController::RowIndex(const ui::EventContext& ctx) {
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    return row ? RowData(*row) : -1;
}

void CareerUIController::InitForm(EventEditor::UI_CareerPanel& panel) {
    wiring.Render(panel.m_attrlist, ui::Delegate<int, ui::Object*>::Method(
                                        this, &CareerUIController::RendererAttribute));
    wiring.Listen(panel.m_attrlist, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &CareerUIController::ClickAttrItem));
    wiring.Listen(panel.m_expBtn, ui::Events::kClick,
                  ui::EventCallback::Method(this, &CareerUIController::OnExp));
    wiring.Render(panel.m_skilllist,
                  ui::Delegate<int, ui::Object*>::Method(this, &CareerUIController::EquiRender));
    wiring.Listen(panel.m_skilllist, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &CareerUIController::ClickEqui));
    wiring.Listen(panel.m_addskill, ui::Events::kClick,
                  ui::EventCallback::Method(this, &CareerUIController::OnAddSkill));
    wiring.Listen(panel.m_edit->m_optionPop, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &CareerUIController::EditClick));
}

void CareerUIController::ShowRecord(EventEditor::UI_CareerPanel& panel, CareerModel& record) {
    RedrawCurves();
    RedrawEquis();
    panel.m_expBtn->SetText(ExpText(record.exps));
}

void CareerUIController::ClearForm(EventEditor::UI_CareerPanel& panel) {
    panel.m_attrlist->SetNumItems(0);
    panel.m_skilllist->SetNumItems(0);
}

void CareerUIController::RedrawCurves() {
    CareerModel* career = currentModel();
    if (!view || !career) return;
    // A file with more curves than stats keeps them; only the five are shown.
    const int rows = std::min(static_cast<int>(career->param.size()), kStats);
    // Every row is drawn again, also when the count stays the same.
    view->m_attrlist->SetNumItems(0);
    // Seven stored curves give min(7, 5) = 5 rows, and three give 3.
    view->m_attrlist->SetNumItems(rows);
}

void CareerUIController::RedrawEquis() {
    CareerModel* career = currentModel();
    if (!view) return;
    // Dropping to zero first makes the list draw its rows afresh even if the count is unchanged.
    // With no current career it stays empty.
    view->m_skilllist->SetNumItems(0);
    if (career) view->m_skilllist->SetNumItems(static_cast<int>(career->equis.size()));
}

// Draws one stat row: takes or makes the stat's canvas, hosts its texture in the row, tags the row
// with the stat, and draws from a padded copy of the curve.
void CareerUIController::RendererAttribute(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_GraphicBtn*>(row);
    CareerModel* career = currentModel();
    if (!item || !career || index < 0 || index >= kStats) return;
    const auto stat = static_cast<std::size_t>(index);
    // Rows may come back from the list's pool in another order: whichever row
    // draws stat `index` shows that stat's canvas, made on its first drawing.
    if (!drawdata[stat]) {
        // The canvas takes its size from the row's graphic at the first drawing and keeps it for
        // later rows.
        drawdata[stat] = std::make_unique<DrawData>(static_cast<int>(item->m_Graphic->Width()),
                                                    static_cast<int>(item->m_Graphic->Height()));
        engine::Log::Info("create");
    }
    if (drawdata[stat])
        item->m_Graphic->SetHostedTexture(drawdata[stat]->Region());
    item->m_title->SetText(CheckedLabel(EventConst::attrname, index));
    // ClickAttrItem finds the stat through this tag, so it must be set again whenever a reused row
    // is drawn.
    row->data = index;
    engine::Log::Info("index:" + std::to_string(index));
    if (!drawdata[stat]) return;
    const std::vector<int>* curve = CheckedAt(career->param, index);
    // A copy is padded rather than the record, so showing a short curve does not lengthen what is
    // stored. A missing curve becomes all padding.
    shown_[stat] = curve ? *curve : std::vector<int>{};
    if (shown_[stat].size() < static_cast<std::size_t>(CareerModel::kLevelCount))
        shown_[stat].resize(static_cast<std::size_t>(CareerModel::kLevelCount),
                            DrawData::kPadValue);
    // The canvas is given the address of shown_[stat], a member of the page, and not of a local
    // that would end with this call.
    drawdata[stat]->Init(CareerModel::kLevelCount, index == 0 ? kHpMax : kStatMax, &shown_[stat],
                         Config::attrColor[stat]);
}

// The pop-up edits a deep copy of all the curves, so the career is untouched until a result
// arrives and replaces param as a whole.
void CareerUIController::ClickAttrItem(ui::EventContext& ctx) {
    CareerModel* career = currentModel();
    const int stat = RowIndex(ctx);
    if (!career || stat < 0 || stat >= kStats) return;
    const auto shownRow = ShownRow();
    AttrPopUIController::Info info{stat, DeepCopy::DeepClone(career->param)};
    auto* pop = CreateK<AttrPopUIController>(
        std::move(info), [this, shownRow](const ScreenData& result) {
            const auto* curves = result.Get<AttrPopUIController::Curves>("CareerUIController");
            if (!curves) return;
            // The list may have changed since the opening, so the career is found again from its
            // row; if that fails, the result is dropped.
            if (CareerModel* c = Resolve(shownRow)) {
                c->param = *curves;
                RedrawCurves();
            }
        });
    AddPopUp(this, pop);
}

// Works as ClickAttrItem does, with the experience values: a result without them changes nothing,
// and otherwise the button's text is rebuilt from the stored list.
void CareerUIController::ClickExp() {
    CareerModel* career = currentModel();
    if (!career) return;
    const auto shownRow = ShownRow();
    auto* pop =
        CreateK<ExpPopUIController>(career->exps, [this, shownRow](const ScreenData& result) {
            const auto* exps = result.Get<std::vector<int>>("CareerUIController");
            if (!exps) return;
            if (CareerModel* c = Resolve(shownRow)) {
                c->exps = *exps;
                if (view) view->m_expBtn->SetText(ExpText(c->exps));
            }
        });
    AddPopUp(this, pop);
}

void CareerUIController::EquiRender(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_EquipmentItem*>(row);
    CareerModel* career = currentModel();
    if (!item || !career) return;
    const CanEqui* entry = CheckedAt(career->equis, index);
    if (!entry) return;
    // Entries are numbered from 1 for display, so index 0 of type 0 reads "1" followed by the
    // first equipment label.
    item->m_type->SetText(std::to_string(index + 1) +
                          CheckedLabel(EventConst::equiname, entry->type));
    // Type 0 is a weapon and its id is looked up among the weapons; other types look theirs up
    // among the armors.
    item->m_name->SetText(entry->type == 0 ? SingleData::GetWeaponName(entry->id)
                                           : SingleData::GetArmorName(entry->id));
    row->data = index;
}

// Opens the edit menu for the clicked entry, or closes it if it is already up. The entry is
// remembered first, as EditClick acts on lastselect and not on an index of its own.
void CareerUIController::ClickEqui(ui::EventContext& ctx) {
    lastselect = RowIndex(ctx);
    if (!view) return;
    ui::Root& root = ui::Root::Inst();
    ui::Object* edit = view->m_edit;
    if (root.IsPopupShown(edit)) {
        root.HidePopup(edit);
        return;
    }
    // The menu leaves the panel while it shows; the panel keeps it for the
    // next time (HideList puts it back).
    editIndex_ = edit->Parent() ? edit->Parent()->GetChildIndex(edit) : -1;
    root.ShowPopup(edit->shared_from_this(), view->m_skilllist);
    edit->SetVisible(true);
    // The menu keeps one copy of a handler: let go of the old connection
    // before making a new one, or its release would take the copy off.
    editHide_.Release();
    // When the menu leaves the stage, whichever way it was closed, HideList runs and returns it to
    // the panel.
    editHide_ =
        ui::Connection::Listen(edit, ui::Events::kRemovedFromStage,
                               ui::EventCallback::Method(this, &CareerUIController::HideList));
}

// Runs when the menu leaves the stage. It drops its own connection, hides the menu and, if nothing
// holds it, puts it back where ClickEqui found it.
void CareerUIController::HideList(ui::EventContext&) {
    if (!view) return;
    ui::Object* edit = view->m_edit;
    editHide_.Release();
    edit->SetVisible(false);
    if (!edit->Parent()) {
        // Keeps the place valid if the panel changed meanwhile: place 12 in a panel of 9 children
        // becomes 9, the end, and an unknown place of -1 becomes 0.
        const int at = std::clamp(editIndex_, 0, view->NumChildren());
        view->AddChildAt(edit->shared_from_this(), at);
    }
}

// Acts on the menu option chosen for the entry in lastselect. Clicks that come while the menu is
// not showing are ignored.
void CareerUIController::EditClick(ui::EventContext& ctx) {
    if (!view || !ui::Root::Inst().IsPopupShown(view->m_edit)) return;
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    ui::List* options = view->m_edit->m_optionPop;
    const int option =
        row && *row && options ? options->ChildIndexToItemIndex(options->GetChildIndex(*row)) : -1;
    ui::Root::Inst().HidePopup(view->m_edit);
    CareerModel* career = currentModel();
    // Guards the indexing and the erase below: lastselect may be -1 or lie past the end of the
    // current career's list.
    if (!career || !CheckedAt(career->equis, lastselect)) return;
    if (option == 0) {
        const auto shownRow = ShownRow();
        // Copied because lastselect changes with the next click on a row, while the result belongs
        // to the entry chosen now.
        const int entry = lastselect;
        CanEquiUIController::Open(this, career->equis[static_cast<std::size_t>(lastselect)],
                                  [this, shownRow, entry](const ScreenData& result) {
                                      const auto* picked =
                                          result.Get<CanEqui>("CareerUIController");
                                      if (!picked) return;
                                      CareerModel* c = Resolve(shownRow);
                                      // The list may have become shorter while the pop-up was
                                      // open, so the index is checked again before the write.
                                      if (!c || !CheckedAt(c->equis, entry)) return;
                                      c->equis[static_cast<std::size_t>(entry)] = *picked;
                                      RedrawEquis();
                                  });
        return;
    }
    // Later entries move down by one, so their row tags are out of date until the redraw: after
    // removing entry 1 of three, the former entry 2 is entry 1.
    career->equis.erase(career->equis.begin() + lastselect);
    RedrawEquis();
}

// Starts the pop-up from a default entry and appends the pick. A pop-up that returns no entry adds
// nothing.
void CareerUIController::ClickAddSkill() {
    if (!currentModel()) return;
    const auto shownRow = ShownRow();
    CanEquiUIController::Open(this, CanEqui{}, [this, shownRow](const ScreenData& result) {
        const auto* picked = result.Get<CanEqui>("CareerUIController");
        if (!picked) return;
        CareerModel* c = Resolve(shownRow);
        if (!c) return;
        c->equis.push_back(*picked);
        RedrawEquis();
        if (view) {
            // Taken after the push, so the new entry is the one selected and scrolled to: with
            // three entries now stored, this is 2.
            const int last = static_cast<int>(c->equis.size()) - 1;
            view->m_skilllist->SetSelectedIndex(last);
            view->m_skilllist->ScrollToView(last);
        }
    });
}

void CareerUIController::OnDispose() {
    // Has to happen while view is still set, because HideList returns at once without it and the
    // menu would not go back into the panel.
    if (view) ui::Root::Inst().HidePopup(view->m_edit);
    // The frame saves the table and takes the handlers and renderers off.
    DatabasePage::OnDispose();
    // Canvases go after the base class has taken the renderers off, so no row can be drawn into a
    // disposed canvas.
    for (auto& canvas : drawdata)
        if (canvas) canvas->Dispose();
    drawdata = {};
    // The cached panel's stat rows go, so the next opening makes new rows
    // with new canvases.
    if (auto panel = UIManager::Get<EventEditor::UI_CareerPanel>(); panel) {
        // These rows still host the textures of the canvases disposed above.
        ui::List* rows = panel->m_attrlist;
        while (rows->NumChildren() > 0) {
            // Holding the row here keeps it alive between its removal from the list and its
            // disposal. Each pass takes the first child, so the loop ends when the list is empty.
            ui::ObjectPtr row = rows->GetChildAt(0)->shared_from_this();
            row->RemoveFromParent();
            row->Dispose();
        }
    }
}

// Creates the pop-up with the entry as its starting data and puts it under the owner; the callback
// later receives the result.
CanEquiUIController* CanEquiUIController::Open(UState* owner, CanEqui entry, Callback callback) {
    auto* pop = CreateK<CanEquiUIController>(entry, std::move(callback));
    AddPopUp(owner, pop);
    return pop;
}

void CanEquiUIController::OnInit() {
    uiType = UIType::Pop;
    view_ = EventEditor::UI_EquiPop::CreateInstance();
    // An empty component stands in if the panel could not be created, so mview is set either way;
    // the wiring below is then skipped.
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    if (!view_) return;
    view_->m_confirm->AddListener(
        ui::Events::kClick,
        ui::EventCallback::Method(this, &CanEquiUIController::ClickConfirm));
    // The renderer must be in place before the count is set, since setting the count is what draws
    // the rows.
    view_->m_list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &CanEquiUIController::RenderEqui);
    view_->m_list->SetNumItems(static_cast<int>(EventConst::equiname.size()));
}

// One row per equipment type, with the row's index as the type: row 0 offers weapons, and row 2,
// for example, offers armors of part 2.
void CanEquiUIController::RenderEqui(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_CanEquiIten*>(row);
    if (!item) return;
    item->m_title->SetText(CheckedLabel(EventConst::equiname, index));
    ComboItems combo;
    if (index == 0)
        SingleData::InitWeaponDropBox(combo, false, -1);
    else
        SingleData::InitArmorDropBox(combo, index, false, -1);
    item->m_weapondrop->Fill(combo);
    // Starts on the first item; a type with nothing to offer gets no selection, which ClickConfirm
    // then refuses.
    item->m_weapondrop->SetSelectedIndex(combo.items.empty() ? -1 : 0);
}

// Takes the entry handed over at opening and selects the row of its type. A type with no row
// clears the selection, so confirming needs a click on a row first.
void CanEquiUIController::OnEnter() {
    if (const CanEqui* entry = data.Get<CanEqui>("CanEquiUIController")) model_ = *entry;
    if (view_) {
        const int rows = view_->m_list->NumItems();
        if (model_.type >= 0 && model_.type < rows)
            view_->m_list->SetSelectedIndex(model_.type);
        else
            view_->m_list->ClearSelection();
    }
    BaseController::OnEnter();
}

// Turns the selected row and its drop-down into the result. It closes the pop-up in both outcomes,
// with a message if there is nothing to pick.
void CanEquiUIController::ClickConfirm() {
    ui::List* list = view_ ? view_->m_list : nullptr;
    const int selected = list ? list->SelectedIndex() : -1;
    auto* item = list && selected >= 0
                     ? dynamic_cast<EventEditor::UI_CanEquiIten*>(
                           list->GetChildAt(list->ItemIndexToChildIndex(selected)))
                     : nullptr;
    const int id = item ? item->m_weapondrop->SelectedId() : -1;
    if (!item || !item->m_weapondrop->Value()) {
        DialogManager::ShowNormal(kNothingToPick);
        // With the data emptied, the page's callback finds no entry in the result and leaves the
        // career as it was.
        data.reset();
        RemoveFromParent(true);
        return;
    }
    // The row index can be stored directly because RenderEqui lays the rows out by type.
    model_.type = selected;
    model_.id = id;
    // Must precede the removal: the data is what the callback reads as the result.
    data = model_;
    RemoveFromParent(true);
}

void CanEquiUIController::OnDispose() {
    BaseController::OnDispose();
    view_.reset();
}
