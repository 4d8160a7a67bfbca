#pragma once
// The branch dialog: the condition of a conditional block (a variable, a
// switch, a self switch, the timer, an item held or equipped, the gold, the
// current hero) and whether the block has an otherwise case. The editing
// engine builds the block from the returned head.
#include "data/EventConst.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class DecideUIController : public CommandDialog<DecideModel, EventEditor::UI_DecidePanel> {
  public:
    static constexpr std::size_t kPositions = 6;

  protected:
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(DecideModel& out) override;
};
