#pragma once
// The variable command's dialog: one page per kind (a variable by an operation
// on one of eight operand sources, a switch, a self switch, the timer, goods,
// weapons, armour, gold, the current hero). Only the chosen kind's positions
// are written on confirm.
#include "data/EventConst.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class VariableUIController : public CommandDialog<VariableModel, EventEditor::UI_VariablePanel> {
  public:
    // The positions of a variable command.
    static constexpr std::size_t kPositions = 6;
    // Fixed texts as chooser items with the values "0", "1", ... in list order.
    static void InitOtherDropBox(ui::ComboBox* combo, const EventConst::Texts& texts);

  protected:
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(VariableModel& out) override;

  private:
    // The operand source's page and choosers follow the source chooser; shows
    // the record's values as far as the new source reads them.
    void SourceChange();
    void ShowStoredSource();
    bool ReadSource(std::vector<int>& parm);
};
