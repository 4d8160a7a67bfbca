#pragma once
// The choices command's dialog: up to six answers, one a row. A run of empty
// rows before a filled one becomes one "..." answer; trailing empty rows are
// dropped; no answer at all closes without a result.
#include <string>
#include <vector>

#include "data/CommandModels.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class OptionUIController : public CommandDialog<OptionModel, EventEditor::UI_OptionPanel> {
  public:
    static constexpr int kRows = 6;
    // The text an empty row before a filled one stands as.
    static inline const std::string kEmptyAnswer = "...";

    // The answers the rows' texts give, in row order.
    static std::vector<std::string> Answers(const std::vector<std::string>& rows);

  protected:
    void BindControls() override;
    void ShowRecord() override;
    void ClickConfirm() override;

  private:
    void RenderRow(int index, ui::Object* row);
    std::vector<std::string> RowTexts() const;
};
