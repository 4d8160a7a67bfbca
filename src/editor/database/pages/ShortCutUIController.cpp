/*
 * Edits a copy of one shortcut binding as a list of four choices, of which the goods and
 * common-event rows carry a box for the target. OnEnter copies the binding into model before the
 * rows are made, because RenderItem reads model to preselect the box. ClickConfirm puts the list
 * row, the lock and the box's id back into model and hands it over through data.
 */
#include "editor/database/pages/ShortCutUIController.h"

#include <charconv>

#include "data/CheckedAccess.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "frame/DialogManager.h"
#include "ui/Event.h"

namespace {

// The whole text must be one integer: "7" gives 7, while "7x", an empty text or a number too large
// for an int gives nothing.
std::optional<int> ParseInt(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    auto [at, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

}  // namespace

void ShortCutUIController::OnInit() {
    uiType = UIType::Pop;
    view = EventEditor::UI_ShortCutPop::CreateInstance();
    mview =
        view ? std::static_pointer_cast<ui::Component>(view) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    if (!view) return;
    view->m_list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &ShortCutUIController::RenderItem);
    view->m_confirm->AddListener(
        ui::Events::kClick,
        ui::EventCallback::Method(this, &ShortCutUIController::ClickConfirm));
}

void ShortCutUIController::OnEnter() {
    if (const ButtonBind* bind = data.Get<ButtonBind>("ShortCutUIController")) model = *bind;
    if (view) {
        view->m_freeze->SetSelected(model.freeze == 1);
        view->m_list->SetNumItems(kRowCount);
        // A type outside 0 to 3 has no row, so the list is left without a selection made here.
        if (model.type >= 0 && model.type < kRowCount)
            view->m_list->SetSelectedIndex(model.type);
    }
    BaseController::OnEnter();
}

// Translates the item index into a child index, as a list's children need not match its items one
// for one. Null when that child is missing or of another kind.
EventEditor::UI_CanEquiIten* ShortCutUIController::Row(int index) const {
    if (!view) return nullptr;
    return dynamic_cast<EventEditor::UI_CanEquiIten*>(
        view->m_list->GetChildAt(view->m_list->ItemIndexToChildIndex(index)));
}

void ShortCutUIController::RenderItem(int index, ui::Object* item) {
    auto* row = dynamic_cast<EventEditor::UI_CanEquiIten*>(item);
    if (!row) return;
    EventEditor::UI_DropdownList* box = row->m_weapondrop;
    // An unset data marks a row not yet filled. Filling it again on a later render would put its
    // box back on the first entry.
    if (!row->data.has_value()) {
        row->m_title->SetText(CheckedLabel(EventConst::cutbtnname, index));
        ComboItems entries;
        if (index == kGoodsRow) SingleData::InitGoodsDropBox(entries, true);
        if (index == kCommonEventRow) SingleData::InitComDropBox(entries, false);
        box->Fill(entries);
        box->SetVisible(index == kGoodsRow || index == kCommonEventRow);
        if (!entries.items.empty()) box->SetSelectedIndex(0);
    }
    if (index == model.type) box->SelectId(model.id);
    row->data = index;
}

void ShortCutUIController::ClickConfirm() {
    if (!view) return;
    const int type = view->m_list->SelectedIndex();
    // With no row selected the pop-up stays open and model is untouched.
    if (type < 0 || type >= kRowCount) return;
    model.type = type;
    model.freeze = view->m_freeze->Selected() ? 1 : 0;
    if (type == kGoodsRow || type == kCommonEventRow) {
        EventEditor::UI_CanEquiIten* row = Row(type);
        const std::optional<int> id =
            row ? ParseInt(row->m_weapondrop->Value()) : std::nullopt;
        if (!id) {
            // Nothing chosen: the binding stays as it was.
            DialogManager::ShowNormal(EventConst::SelectCantEmpty);
            // The type and lock are already changed in model, but with data cleared they do not
            // reach the opener.
            data.reset();
            BaseController::ClickConfirm();
            return;
        }
        model.id = *id;
    } else {
        // Rows 0 and 1 have no target, so an id left from an earlier goods or event binding is
        // dropped.
        model.id = -1;
    }
    data = model;
    BaseController::ClickConfirm();
}

void ShortCutUIController::OnDispose() {
    BaseController::OnDispose();
    view.reset();
}
