#pragma once
// The goods page of the database: the project's usable items, each with its
// description, icon, price or no price, whether it is used up, the common
// event it runs, the HP it restores, the stat it raises and its sound. The
// form is GoodsForm's; this page adds the icon and sound pickers and lists the
// project's current common events on every entry. Writes "items.json" when it
// goes. Main thread only.
#include "data/DatabaseModels.h"
#include "editor/database/DatabasePage.h"
#include "frame/views/EventEditorViews.h"

class GoodsUIController : public DatabasePage<GoodsModel, EventEditor::UI_GoodsPanel> {
  public:
    // Opens the icon picker on the current goods' icon.
    void ClickLoader();
    // Opens the sound picker for the sound button.
    void ClickAudio();

  protected:
    void InitForm(EventEditor::UI_GoodsPanel& panel) override;
    void EnterForm(EventEditor::UI_GoodsPanel& panel) override;
    void ShowRecord(EventEditor::UI_GoodsPanel& panel, GoodsModel& goods) override;
    void StoreRecord(EventEditor::UI_GoodsPanel& panel, GoodsModel& goods) override;

  private:
    void OnLoader(ui::EventContext&) { ClickLoader(); }
    void OnAudio(ui::EventContext&) { ClickAudio(); }
    void OnNoPrice(ui::EventContext&);
};
