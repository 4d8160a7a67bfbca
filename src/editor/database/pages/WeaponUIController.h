#pragma once
// The weapon page of the database: the project's weapons, each with its
// description, icon, price, stat bonuses, type and the type's own settings
// (the three animations of a close-combat weapon; the bullet, aim flag and
// sounds of a ranged one). The form is WeaponForm's; this page adds the
// pickers behind the icon and the link buttons. Writes "weapons.json" when it
// goes. Main thread only.
#include "data/DatabaseModels.h"
#include "editor/database/DatabasePage.h"
#include "frame/views/EventEditorViews.h"

class WeaponUIController : public DatabasePage<WeaponModel, EventEditor::UI_WeaponPanel> {
  public:
    // Opens the icon picker on the current weapon's icon.
    void ClickLoader();

  protected:
    void InitForm(EventEditor::UI_WeaponPanel& panel) override;
    void ShowRecord(EventEditor::UI_WeaponPanel& panel, WeaponModel& weapon) override;
    void StoreRecord(EventEditor::UI_WeaponPanel& panel, WeaponModel& weapon) override;

  private:
    void OnLoader(ui::EventContext&) { ClickLoader(); }
    void PickAnimation(ui::EventContext& ctx);
    void PickBullet(ui::EventContext& ctx);
    void PickSound(ui::EventContext& ctx);
};
