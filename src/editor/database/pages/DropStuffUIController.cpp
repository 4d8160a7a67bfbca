/*
 * Edits one drop through a list in which a row's position is the drop kind. OnEnter takes the
 * incoming drop from data into model and draws the rows; ClickConfirm builds the result from the
 * selected row, its combo and the chance input. The result travels back in data, so data has to be
 * set or emptied before the base confirmation runs.
 */
#include "editor/database/pages/DropStuffUIController.h"

#include <any>

#include "data/CheckedAccess.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/database/FormFields.h"
#include "frame/DialogManager.h"
#include "ui/List.h"

namespace {

// These values serve both as row positions and as the kind stored in a drop, so reordering the
// rows would change what stored drops mean.
constexpr int kNone = 0, kGoods = 1, kWeapon = 2, kArmor = 3;

ComboItems RecordsOf(int kind) {
    ComboItems items;
    switch (kind) {
        case kGoods:
            SingleData::InitGoodsDropBox(items, false);
            break;
        case kWeapon:
            SingleData::InitWeaponDropBox(items, false, -1);
            break;
        case kArmor:
            SingleData::InitArmorDropBox(items, -1, false, -1);
            break;
        default:
            break;
    }
    return items;
}

}  // namespace

void DropStuffUIController::OnInit() {
    uiType = UIType::Pop;
    view = EventEditor::UI_DropStuffPop::CreateInstance();
    // Set before the base initialises, and not null even when the panel could not be created: an
    // empty component then takes its place.
    mview =
        view ? std::static_pointer_cast<ui::Component>(view) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    if (!view) return;
    view->m_list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &DropStuffUIController::RenderList);
    wiring.Listen(view->m_confirm, ui::Events::kClick,
                  ui::EventCallback::Method(this, &DropStuffUIController::OnConfirm));
    FormFields::Bounds(view->m_probability, kChanceMin, kChanceMax);
}

void DropStuffUIController::OnEnter() {
    // The model has to be taken before the rows are drawn, because RenderList compares each row
    // with model.kind and selects model.id.
    if (const DropModel* drop = data.Get<DropModel>("DropStuffUIController")) model = *drop;
    if (view) {
        FormFields::Show(view->m_probability, model.denominator);
        view->m_list->SetNumItems(kKinds);
        // A kind no row stands for selects none: confirming then asks for a choice.
        if (model.kind >= 0 && model.kind < kKinds)
            view->m_list->SetSelectedIndex(model.kind);
        else
            view->m_list->ClearSelection();
    }
    BaseController::OnEnter();
}

void DropStuffUIController::OnDispose() {
    BaseController::OnDispose();
    view.reset();
}

void DropStuffUIController::RenderList(int index, ui::Object* item) {
    auto* row = dynamic_cast<EventEditor::UI_CanEquiIten*>(item);
    if (!row || index < 0 || index >= kKinds) return;
    // A row carries no data until its first rendering, so its caption and combo are filled once.
    // Later renderings leave the picks in rows of other kinds alone.
    if (!row->data.has_value()) {
        row->m_title->SetText(CheckedLabel(EventConst::dropstuffname, index));
        auto* combo = row->m_weapondrop;
        combo->SetVisible(index != kNone);
        if (index != kNone) {
            combo->Fill(RecordsOf(index));
            combo->SetSelectedIndex(combo->Items().empty() ? -1 : 0);
        }
    }
    // This follows the fill, which selects the first record: for kind 2 and id 5, row 2 moves on
    // from its first weapon to weapon 5.
    if (index == model.kind) row->m_weapondrop->SelectId(model.id);
    row->data = index;
}

void DropStuffUIController::ClickConfirm() {
    if (!view) return;
    const int kind = view->m_list->SelectedIndex();
    // None is a complete answer without a combo: kind 0, denominator 0 and id -1 go back as a real
    // drop, which the caller can tell from an empty result.
    if (kind == kNone) {
        model.kind = kNone;
        model.denominator = 0;
        model.id = -1;
        data = model;
        BaseController::ClickConfirm();
        return;
    }
    std::optional<int> id;
    if (kind > kNone && kind < kKinds) {
        // GetChildAt counts child objects, not list items, so the row number is converted first.
        const int child = view->m_list->ItemIndexToChildIndex(kind);
        if (auto* row = dynamic_cast<EventEditor::UI_CanEquiIten*>(view->m_list->GetChildAt(child)))
            id = FormFields::ComboInt(row->m_weapondrop);
    }
    if (!id) {
        // Nothing to drop was chosen: say so, and leave the drop as it was.
        DialogManager::ShowNormal(EventConst::SelectCantEmpty);
        // The drop handed in is still in data; emptying it keeps that drop from going back as if
        // it had been confirmed.
        data.reset();
        BaseController::ClickConfirm();
        return;
    }
    model.kind = kind;
    model.denominator = FormFields::IntegerOf(view->m_probability, model.denominator);
    model.id = *id;
    data = model;
    BaseController::ClickConfirm();
}
