/*
 * Lists the operations by their texts and turns a tap on a row straight into a confirmed record.
 * Each rendered row carries its index, which ClickItem reads back and passes to ClickOperation.
 */
#include "editor/events/dialogs/SysEveUIController.h"

#include <any>

#include "data/EventConst.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace {

int Operations() {
    return static_cast<int>(EventConst::SysEveString.size());
}

}  // namespace

void SysEveUIController::BindControls() {
    if (!view) return;
    view->m_n3->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &SysEveUIController::RenderItem);
    view->m_n3->AddListener(ui::Events::kClickItem,
                            ui::EventCallback::Method(this, &SysEveUIController::ClickItem));
    view->m_n3->SetNumItems(Operations());
}

void SysEveUIController::ShowRecord() {
    if (!view) return;
    view->m_n3->SetNumItems(Operations());
    view->m_n3->ClearSelection();
}

void SysEveUIController::RenderItem(int index, ui::Object* row) {
    if (!row || index < 0 || index >= Operations()) return;
    row->SetText(EventConst::SysEveString[static_cast<std::size_t>(index)]);
    row->data = index;
}

void SysEveUIController::ClickItem(ui::EventContext& ctx) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a foreign
    // row or payload is ignored.
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    const int* index = row && *row ? std::any_cast<int>(&(*row)->data) : nullptr;
    if (index) ClickOperation(*index);
}

void SysEveUIController::ClickOperation(int index) {
    if (index < 0 || index >= Operations()) return;
    // Set before ClickConfirm, since this class has no WriteRecord to fill it in later.
    record.operate = index;
    ClickConfirm();
}
