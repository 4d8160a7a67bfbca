/*
 * Runs a pop-up list in which one tap both picks a record and closes the list. OnInit attaches the
 * renderer and click handler, then OnEnter copies the entries from data and fills the list.
 * RenderItem stores each row's index in the row itself, and ClickItem reads it back to find the
 * entry that becomes the result.
 */
#include "editor/pickers/SelectListUIController.h"

#include <any>

#include "ui/List.h"

// -1 is also the id of the none entry, so a button holding no int opens the list with that entry
// selected, if there is one.
int SelectListUIController::HeldId(const ui::Object* button) {
    if (!button) return -1;
    if (const int* id = std::any_cast<int>(&button->data)) return *id;
    return -1;
}

SelectListUIController* SelectListUIController::Open(Info info, Callback callback) {
    return Attach(CreateK<SelectListUIController>(std::move(info), std::move(callback)));
}

void SelectListUIController::OnInit() {
    uiType = UIType::Pop;
    view_ = EventEditor::UI_SelectListPopup::CreateInstance();
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    // The renderer is attached here because OnEnter sets the row count, and rows need it to get
    // their text.
    if (view_) {
        view_->m_imageList->itemRenderer =
            ui::Delegate<int, ui::Object*>::Method(this, &SelectListUIController::RenderItem);
        view_->m_imageList->AddListener(
            ui::Events::kClickItem,
            ui::EventCallback::Method(this, &SelectListUIController::ClickItem));
    }
    BaseController::OnInit();
}

void SelectListUIController::OnEnter() {
    if (const Info* info = data.Get<Info>("SelectListUIController")) {
        model_ = info->data;
        // Looks up the row by id, since ids need not match positions: among ids -1, 3 and 7, id 7
        // is row 2. The first match wins, and an unknown id clears the selection rather than
        // pointing at a wrong record.
        int selected = -1;
        for (std::size_t i = 0; i < model_.size(); ++i)
            if (model_[i].id == info->id) {
                selected = static_cast<int>(i);
                break;
            }
        if (view_) {
            view_->m_imageList->SetNumItems(static_cast<int>(model_.size()));
            if (selected >= 0)
                view_->m_imageList->SetSelectedIndex(selected);
            else
                view_->m_imageList->ClearSelection();
        }
    }
    BaseController::OnEnter();
}

void SelectListUIController::OnDispose() {
    BaseController::OnDispose();
    view_.reset();
}

void SelectListUIController::RenderItem(int index, ui::Object* row) {
    if (!row || index < 0 || index >= static_cast<int>(model_.size())) return;
    row->SetText(model_[static_cast<std::size_t>(index)].name.value_or(""));
    // ClickItem depends on this value to map the tapped row to its entry.
    row->data = index;
}

void SelectListUIController::ClickItem(ui::EventContext& ctx) {
    // Both casts use the pointer form, so an event without a row, or a row without an index, is
    // ignored instead of throwing.
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    if (!row || !*row) return;
    const int* index = std::any_cast<int>(&(*row)->data);
    if (!index || *index < 0 || *index >= static_cast<int>(model_.size())) return;
    // The entry must be in data before the pop-up is removed, as it is the result the AddUI
    // callback looks for.
    data = model_[static_cast<std::size_t>(*index)];
    RemoveFromParent(true);
}

BaseController::PopRest SelectListUIController::PopEntryRest(float, float rootHeight,
                                                             const ui::Object& dialog) const {
    // Quicker than a centred dialog, and resting on the bottom edge.
    return {0, rootHeight - dialog.Height(), kRiseTime};
}
