/*
 * Joins the armor form to the icon picker: the form carries the text and numbers, while the icon
 * is shown here and written to the record from the picker's callback.
 */
#include "editor/database/pages/ArmorUIController.h"

#include "editor/database/pages/ArmorForm.h"
#include "editor/database/pages/ItemIcon.h"
#include "ui/Event.h"

void ArmorUIController::InitForm(EventEditor::UI_ArmorPanel& panel) {
    ArmorForm::SetUp(panel);
    wiring.Listen(panel.m_loader, ui::Events::kClick,
                  ui::EventCallback::Method(this, &ArmorUIController::OnLoader));
}

void ArmorUIController::ShowRecord(EventEditor::UI_ArmorPanel& panel, ArmorModel& armor) {
    ArmorForm::Show(panel, armor);
    ItemIcon::Show(panel.m_loader, armor.icon);
}

void ArmorUIController::StoreRecord(EventEditor::UI_ArmorPanel& panel, ArmorModel& armor) {
    ArmorForm::Read(panel, armor);
}

void ArmorUIController::ClickLoader() {
    ArmorModel* armor = currentModel();
    if (!armor) return;
    ItemIcon::Pick(this, armor->icon, view ? view->m_loader : nullptr, [this](int icon) {
        // The current armor is looked up again when the choice arrives, rather than keeping the
        // pointer from the opening.
        if (ArmorModel* shown = currentModel()) shown->icon = icon;
    });
}
