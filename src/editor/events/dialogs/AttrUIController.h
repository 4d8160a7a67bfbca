#pragma once
// The attribute command's dialog: an actor's HP, the hero's experience, level
// or an ability raised or lowered, a role's equipment changed, an actor fully
// recovered, or the hero's character sheet changed. Only the chosen kind's
// positions are written on confirm; every kind but the sheet clears `path`.
#include "data/EventConst.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class AttrUIController : public CommandDialog<AttrModel, EventEditor::UI_AttrPanel> {
  public:
    static constexpr std::size_t kPositions = 5;

  protected:
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(AttrModel& out) override;

  private:
    // The equipment chooser lists what the chosen role's career may wear in
    // the chosen slot; a role without a career is told so and the list stays.
    void RefillEquipment();
    void OpenSheetPicker();
};
