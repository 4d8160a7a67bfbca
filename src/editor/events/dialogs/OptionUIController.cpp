#include "editor/events/dialogs/OptionUIController.h"

#include "data/CheckedAccess.h"
#include "data/EventConst.h"
#include "ui/List.h"
#include "ui/TextField.h"

std::vector<std::string> OptionUIController::Answers(const std::vector<std::string>& rows) {
    // A run of empty rows before a filled one stands as one "...": rows 1 and
    // 4 give "...", row 1, "...", row 4.
    std::vector<std::string> answers;
    bool skipped = false;
    for (const auto& row : rows) {
        if (row.empty()) {
            skipped = true;
            continue;
        }
        if (skipped) answers.push_back(kEmptyAnswer);
        skipped = false;
        answers.push_back(row);
    }
    return answers;
}

void OptionUIController::BindControls() {
    if (view)
        view->m_optionList->itemRenderer =
            ui::Delegate<int, ui::Object*>::Method(this, &OptionUIController::RenderRow);
}

void OptionUIController::ShowRecord() {
    if (view) view->m_optionList->SetNumItems(kRows);
}

void OptionUIController::RenderRow(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_OptionItem*>(row);
    if (!item) return;
    item->m_title->SetText(EventConst::Option + std::to_string(index));
    // Answers past the sixth (a damaged file) are not shown, and confirming
    // stores only what the rows hold.
    item->m_content->SetText(CheckedGet(record.optionlist, index, std::string()));
}

std::vector<std::string> OptionUIController::RowTexts() const {
    std::vector<std::string> rows;
    ui::List* list = view ? view->m_optionList : nullptr;
    if (!list) return rows;
    for (int i = 0; i < kRows && i < list->NumChildren(); ++i) {
        auto* item = dynamic_cast<EventEditor::UI_OptionItem*>(list->GetChildAt(i));
        rows.push_back(item ? item->m_content->Text() : std::string());
    }
    return rows;
}

void OptionUIController::ClickConfirm() {
    auto answers = Answers(RowTexts());
    if (answers.empty()) {
        // Nothing to insert, and an edited command keeps its answers.
        data.reset();
        BaseController::ClickConfirm();
        return;
    }
    record.optionlist = std::move(answers);
    data = CommandRecord(record);
    BaseController::ClickConfirm();
}
