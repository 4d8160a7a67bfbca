/*
 * Edits one shop line through a list with a row for each kind, where the selected row is the kind
 * and the combo box in that row names the record. BindControls builds and fills the rows first,
 * because ShowRecord looks the combo up through them. ClickConfirm reads the same controls back
 * and leaves the line in data, or empties data when no record is chosen, before the base class
 * finishes the confirmation.
 */
#include "editor/events/dialogs/ShopPopUIController.h"

#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/ValueSource.h"
#include "editor/events/dialogs/DialogParts.h"
#include "frame/DialogManager.h"
#include "ui/List.h"

namespace {

// The numbers serve both as the stored kind and as the row's position, so they must follow the
// order of EventConst::ShopTypesName.
enum Kind { kGoods = 0, kWeapon = 1, kArmor = 2 };
// Every weapon and armor, whatever career may wear it and wherever it goes.
constexpr int kAnyCareer = -1, kAnyPart = -1;

}  // namespace

// Takes the list's child position as the kind, which holds because this list is not made virtual.
// Gives null for a kind without a row.
EventEditor::UI_DropdownList* ShopPopUIController::KindList(int kind) const {
    ui::List* list = view ? view->m_list : nullptr;
    if (!list || kind < 0 || kind >= list->NumChildren()) return nullptr;
    auto* row = dynamic_cast<EventEditor::UI_CanEquiIten*>(list->GetChildAt(kind));
    return row ? row->m_weapondrop : nullptr;
}

void ShopPopUIController::BindControls() {
    if (!view) return;
    view->m_list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &ShopPopUIController::RenderList);
    view->m_list->SetNumItems(static_cast<int>(EventConst::ShopTypesName.size()));
    view->m_prince->Init(0, kMaxPrice);
    view->m_confirm->OnClick(ui::EventCallback::Keyed(
        this, 0x73686f70, [this](ui::EventContext&) { ClickConfirm(); }));
}

void ShopPopUIController::RenderList(int index, ui::Object* item) {
    auto* row = dynamic_cast<EventEditor::UI_CanEquiIten*>(item);
    if (!row) return;
    row->SetText(CheckedLabel(EventConst::ShopTypesName, index));
    ComboItems records;
    if (index == kGoods) SingleData::InitGoodsDropBox(records, false);
    if (index == kWeapon) SingleData::InitWeaponDropBox(records, false, kAnyCareer);
    if (index == kArmor) SingleData::InitArmorDropBox(records, kAnyPart, false, kAnyCareer);
    DialogParts::Fill(row->m_weapondrop, records);
}

void ShopPopUIController::ShowRecord() {
    using namespace ShopItemPara;
    // Fills up a short line so that the positions read below exist: {1} becomes {1, 0, -1}, a
    // weapon line at the item's own price.
    DialogParts::Pad(record.para, {kGoods, 0, -1});
    if (!view) return;
    int kind = record.para[kKind];
    if (kind < kGoods || kind > kArmor) kind = kGoods;
    view->m_list->SetSelectedIndex(kind);
    DialogParts::Select(KindList(kind), record.para[kRecord]);
    const int price = record.para[kPrice];
    // A negative price stands for the item's own, so the box stays off and the number field is
    // left alone.
    DialogParts::SetOn(view->m_princecheck, price >= 0);
    if (price >= 0) view->m_prince->SetValue(static_cast<float>(price));
}

void ShopPopUIController::ClickConfirm() {
    using namespace ShopItemPara;
    if (!view) return;
    int kind = view->m_list->SelectedIndex();
    if (kind < kGoods || kind > kArmor) kind = kGoods;
    const auto id = DialogParts::Chosen(KindList(kind));
    if (!id) {
        // No record of that kind to sell: nothing is stored that names none.
        DialogManager::ShowNormal(EventConst::SelectCantEmpty);
        data.reset();
        BaseController::ClickConfirm();
        return;
    }
    record.para[kKind] = kind;
    record.para[kRecord] = *id;
    // The typed price counts only while the box is on: 250 is stored as 250 with it on and as -1
    // with it off.
    record.para[kPrice] = DialogParts::OnValue(view->m_princecheck) == 1 && view->m_prince
                              ? ValueSource::Stored(view->m_prince->value)
                              : -1;
    data = CommandRecord(record);
    BaseController::ClickConfirm();
}
