#pragma once
// The armor page of the database: the project's armors, each with its
// description, icon, price, the part it is worn on and its five stat
// bonuses. The form is ArmorForm's; this page adds the icon picker. Writes
// "armors.json" when it goes. Main thread only.
#include "data/DatabaseModels.h"
#include "editor/database/DatabasePage.h"
#include "frame/views/EventEditorViews.h"

class ArmorUIController : public DatabasePage<ArmorModel, EventEditor::UI_ArmorPanel> {
  public:
    // Opens the icon picker on the current armor's icon.
    void ClickLoader();

  protected:
    void InitForm(EventEditor::UI_ArmorPanel& panel) override;
    void ShowRecord(EventEditor::UI_ArmorPanel& panel, ArmorModel& armor) override;
    void StoreRecord(EventEditor::UI_ArmorPanel& panel, ArmorModel& armor) override;

  private:
    void OnLoader(ui::EventContext&) { ClickLoader(); }
};
