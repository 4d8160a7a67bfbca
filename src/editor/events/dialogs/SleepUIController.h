#pragma once
// The more-command's dialog: eight small operations, one page each (wait some
// frames, run a common event, play an animation on an actor, stop the event,
// ask for a number, change the run's own event id, wait for a tap on the map,
// leave the loop). Only the positions of the chosen kind are written.
#include "data/CommandModels.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class SleepUIController : public CommandDialog<MoreModel, EventEditor::UI_SleepPanel> {
  public:
    static constexpr int kMinFrames = 1, kMaxFrames = 9999;
    static constexpr int kMinEventId = 1, kMaxEventId = 10000;

  protected:
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(MoreModel& out) override;
};
