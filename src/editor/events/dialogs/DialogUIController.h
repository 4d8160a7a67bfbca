#pragma once
// The text command's dialog: one line shown as a speech bubble over an actor
// or in a window at the top, middle or bottom of the screen, with its typing
// speed, its background and whether the box waits for the player's tap.
#include "data/CommandModels.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class DialogUIController : public CommandDialog<DialogModel, EventEditor::UI_DialogPanel> {
  public:
    // The fastest typing speed the running game's text box knows.
    static constexpr int kMaxSpeed = 10;

  protected:
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(DialogModel& out) override;
};
