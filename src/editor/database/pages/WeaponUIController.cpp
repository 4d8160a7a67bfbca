/*
 * Connects the weapon page to its form and pickers. The base page's hooks set up the panel and
 * carry a record in or out through WeaponForm, with the icon shown separately. An icon choice goes
 * straight into the record, while the handlers for animations, bullet and sounds pass the clicked
 * button to a picker and leave the record to StoreRecord.
 */
#include "editor/database/pages/WeaponUIController.h"

#include "data/SingleData.h"
#include "editor/database/pages/ItemIcon.h"
#include "editor/database/pages/WeaponForm.h"
#include "editor/pickers/SelectListUIController.h"
#include "ui/Event.h"

void WeaponUIController::InitForm(EventEditor::UI_WeaponPanel& panel) {
    WeaponForm::SetBounds(panel);
    wiring.Listen(panel.m_loader, ui::Events::kClick,
                  ui::EventCallback::Method(this, &WeaponUIController::OnLoader));
    // The buttons are cast to their common base so that one list can hold them; they share a
    // handler, which tells them apart by the event's sender.
    for (ui::Object* b :
         {static_cast<ui::Object*>(panel.m_aniDown), static_cast<ui::Object*>(panel.m_aniLeft),
          static_cast<ui::Object*>(panel.m_aniUp)})
        wiring.Listen(b, ui::Events::kClick,
                      ui::EventCallback::Method(this, &WeaponUIController::PickAnimation));
    wiring.Listen(panel.m_bullet, ui::Events::kClick,
                  ui::EventCallback::Method(this, &WeaponUIController::PickBullet));
    for (ui::Object* b :
         {static_cast<ui::Object*>(panel.m_firea), static_cast<ui::Object*>(panel.m_empty)})
        wiring.Listen(b, ui::Events::kClick,
                      ui::EventCallback::Method(this, &WeaponUIController::PickSound));
}

void WeaponUIController::ShowRecord(EventEditor::UI_WeaponPanel& panel, WeaponModel& weapon) {
    WeaponForm::Show(panel, weapon);
    ItemIcon::Show(panel.m_loader, weapon.icon);
}

// The icon is not read here, since the picker's callback has already stored it.
void WeaponUIController::StoreRecord(EventEditor::UI_WeaponPanel& panel, WeaponModel& weapon) {
    WeaponForm::Read(panel, weapon);
}

void WeaponUIController::ClickLoader() {
    WeaponModel* weapon = currentModel();
    if (!weapon) return;
    // The picker is a child of the page: the row cannot change while it shows.
    ItemIcon::Pick(this, weapon->icon, view ? view->m_loader : nullptr, [this](int icon) {
        // The record is looked up again when the choice arrives, so no pointer is kept while the
        // picker is open, and a page with no current weapon ignores the choice.
        if (WeaponModel* shown = currentModel()) shown->icon = icon;
    });
}

// The pickers offer no none row: once picked, a reference stays a record.
void WeaponUIController::PickAnimation(ui::EventContext& ctx) {
    // The sender is the button clicked, so the choice belongs to that direction; WeaponForm::Read
    // later takes the id from the button.
    SelectListUIController::AddUI<AnimationModel>(ctx.sender, SingleData::animations, "");
}

void WeaponUIController::PickBullet(ui::EventContext& ctx) {
    SelectListUIController::AddUI<BulletModel>(ctx.sender, SingleData::bullets, "");
}

void WeaponUIController::PickSound(ui::EventContext& ctx) {
    ItemSound::Pick(ctx.sender);
}
