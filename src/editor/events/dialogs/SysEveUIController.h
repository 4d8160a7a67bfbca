#pragma once
// The system-operation dialog: the twelve operations of the running game
// (game over, title, menu, save and load, items, equipment, the controller and
// the HP bar shown or hidden, quit) as a list; a tap on one stores it and
// confirms at once. The stored operation is not marked. Main thread only.
#include "data/CommandModels.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class SysEveUIController : public CommandDialog<SysEveModel, EventEditor::UI_SysEvnPanel> {
  public:
    // A tap on the operation row `index`.
    void ClickOperation(int index);

  protected:
    void BindControls() override;
    void ShowRecord() override;

  private:
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
};
