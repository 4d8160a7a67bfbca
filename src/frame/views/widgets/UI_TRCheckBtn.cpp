/*
 * Adds the unchecking half of the toggle by listening to the button's own change event.
 */
#include "frame/views/widgets/UI_TRCheckBtn.h"

namespace EventEditor {

void UI_TRCheckBtn::ConstructFromLayout(const ui::ComponentLayout& layout) {
    UI_TRCheckBtnView::ConstructFromLayout(layout);
    AddListener(ui::Events::kChanged, ui::EventCallback::Method(this, &UI_TRCheckBtn::OnToggled));
}

void UI_TRCheckBtn::OnToggled(ui::EventContext&) {
    if (Selected() || !relatedController) return;
    // The page is reset only while it is still this button's, so one selected elsewhere is kept.
    if (relatedController->SelectedPageId() == relatedPageId)
        relatedController->SetSelectedIndex(0);
}

}  // namespace EventEditor
