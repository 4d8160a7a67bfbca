/*
 * Picks, renames and appends names in a list shared with the caller. AddUI opens the page with the
 * index a button holds, and its callback passes the confirmed index to Bind, which updates that
 * button. In between, OnEnter fills the rows from the shared list, and Add and Rename change that
 * list directly, so their edits stay even if the pick is never confirmed. Positions, not names,
 * identify entries throughout.
 */
#include "editor/pickers/ValueUIController.h"

#include <any>
#include <cstdio>

#include "data/EventConst.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/UStateNav.h"
#include "ui/Image.h"
#include "ui/List.h"

namespace {

// A null list counts as empty. The result is signed so it can be compared with indexes that may be
// negative.
int Count(const ValueUIController::NameList& list) {
    return list ? static_cast<int>(list->size()) : 0;
}

}  // namespace

std::optional<int> ValueUIController::HeldIndex(const ui::Object* button) {
    if (!button) return std::nullopt;
    if (const int* held = std::any_cast<int>(&button->data)) return *held;
    return std::nullopt;
}

void ValueUIController::Bind(ui::Object* button, const NameList& list, int index) {
    // An index outside the list leaves the button as it was, so its stored index and its text
    // change together or not at all.
    if (!button || index < 0 || index >= Count(list)) return;
    button->data = index;
    button->SetText((*list)[static_cast<std::size_t>(index)]);
}

ValueUIController* ValueUIController::AddUI(ui::Object* button, NameList list,
                                            const std::string& title) {
    // A button that holds no index starts on the first row.
    const int index = HeldIndex(button).value_or(0);
    // A weak pointer, so the open picker doesn't keep the button alive; if the button is gone by
    // the time of the pick, the callback does nothing.
    std::weak_ptr<ui::Object> target;
    if (button) target = button->weak_from_this();
    auto* picker = CreateK<ValueUIController>(
        Info(index, list, title), [target, list](const ScreenData& result) {
            const int* picked = result.Get<int>("ValueUIController::AddUI");
            if (!picked) return;
            if (auto b = target.lock()) Bind(b.get(), list, *picked);
        });
    if (UState* current = statemanager()->CurState())
        current->AddChild(picker);
    else
        statemanager()->AddChild(picker);
    return picker;
}

std::string ValueUIController::RowText(int position, const std::string& name) {
    char number[16];
    // Two digits are a minimum, not a limit: position 0 gives "01" and position 99 gives "100".
    // The buffer has room for any int.
    std::snprintf(number, sizeof number, "%02d", position + 1);
    return std::string(number) + ":" + name;
}

void ValueUIController::OnInit() {
    uiType = UIType::Normal;
    view_ = EventEditor::UI_ValuePanel::CreateInstance();
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    if (view_) {
        // The page opens over the screen that asked for it, which stays on
        // its layer underneath: a plain backdrop keeps it from showing through.
        auto backdrop = std::make_shared<ui::Graph>();
        backdrop->DrawRect(view_->Width(), view_->Height(), 0, {0, 0, 0, 0},
                           {0xee, 0xf2, 0xf5, 255});
        // Index 0 puts the backdrop behind the view's other children, so it covers the screen
        // below but not the list or buttons.
        view_->AddChildAt(backdrop, 0);
        ui::List* list = view_->m_valueList;
        list->itemRenderer =
            ui::Delegate<int, ui::Object*>::Method(this, &ValueUIController::RenderItem);
        list->selectionMode = ui::SelectionMode::Single;
        list->SetVirtual();
        view_->m_addBtn->OnClick(ui::EventCallback::Method(this, &ValueUIController::Add));
        view_->m_changeBtn->OnClick(
            ui::EventCallback::Method(this, &ValueUIController::Rename));
    }
    BaseController::OnInit();
}

void ValueUIController::OnEnter() {
    if (const Info* info = data.Get<Info>("ValueUIController")) {
        setTitle(info->title);
        model_ = info->dataList;
        int index = info->index;
        // An index the list doesn't have, such as one kept from a longer list, falls back to the
        // first row. An empty list gets no selection at all.
        if (index < 0 || index >= Count(model_)) index = 0;
        if (view_) {
            view_->m_valueList->SetNumItems(Count(model_));
            if (Count(model_) > 0) view_->m_valueList->SetSelectedIndex(index);
        }
    }
    BaseController::OnEnter();
}

void ValueUIController::OnDispose() {
    BaseController::OnDispose();
    view_.reset();
}

void ValueUIController::RenderItem(int index, ui::Object* row) {
    if (!row || index < 0 || index >= Count(model_)) return;
    row->SetText(RowText(index, (*model_)[static_cast<std::size_t>(index)]));
}

// Folds a missing view, no selection and an index beyond the list into -1, so Rename and
// ClickConfirm need just one test before they index model_.
int ValueUIController::SelectedIndex() const {
    if (!view_) return -1;
    const int index = view_->m_valueList->SelectedIndex();
    return index >= 0 && index < Count(model_) ? index : -1;
}

void ValueUIController::Add() {
    if (!model_) return;
    const int count = Count(model_);
    if (count >= kMaxNames) {
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    // The page title decides the prefix, as nothing else here tells variables from switches. The
    // number is the new entry's 1-based position: after 12 names comes "v13" or "s13".
    const bool variables = title().value_or("") == EventConst::selectVarate;
    model_->push_back((variables ? "v" : "s") + std::to_string(count + 1));
    if (view_) {
        // The row count follows; the selection is kept in the list's data.
        const int selected = view_->m_valueList->SelectedIndex();
        view_->m_valueList->SetNumItems(Count(model_));
        if (selected >= 0) view_->m_valueList->SetSelectedIndex(selected);
    }
}

void ValueUIController::Rename() {
    const int index = SelectedIndex();
    if (index < 0) return;
    // The dialog's callback runs later, when the picker may be gone, so it holds a Ref and checks
    // it instead of capturing this.
    auto self = engine::Ref<ValueUIController>(this);
    DialogManager::ShowInput(EventConst::EditName, (*model_)[static_cast<std::size_t>(index)],
                             [self, index](const std::string& text) {
                                 // An empty name is refused with a message and false; the other
                                 // paths return true.
                                 if (text.empty()) {
                                     PopupManager::ShowMessage(EventConst::InputCantEmpty, true);
                                     return false;
                                 }
                                 ValueUIController* picker = self.Get();
                                 // The list is shared and may have changed while the dialog was
                                 // open, so the index is checked again before writing.
                                 if (!picker || !picker->model_ || index >= Count(picker->model_))
                                     return true;
                                 (*picker->model_)[static_cast<std::size_t>(index)] = text;
                                 if (picker->view_)
                                     // Same count: the bound (visible) rows are drawn again.
                                     picker->view_->m_valueList->SetNumItems(Count(picker->model_));
                                 return true;
                             });
}

void ValueUIController::ClickConfirm() {
    // An empty list has no row to pick: nothing may reach a button then.
    const int index = SelectedIndex();
    if (index < 0) {
        PopupManager::ShowMessage(EventConst::SelectCantEmpty, true);
        return;
    }
    // Swaps the input Info for a plain int, the type the AddUI callback reads.
    data = index;
    BaseController::ClickConfirm();
}
