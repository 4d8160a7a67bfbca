/*
 * Null-tolerant helpers that move values between a record's integers and the dialog widgets.
 * Drop-down values travel as decimal text: the fill and select functions write or compare that
 * text, and SelectedValue parses it back into an integer.
 */
#include "editor/events/dialogs/DialogControls.h"

#include "data/EventConst.h"
#include "frame/PopupManager.h"
#include "frame/views/widgets/NumberText.h"
#include "ui/Button.h"
#include "ui/List.h"

namespace DialogControls {

void PadTo(std::vector<int>& values, std::size_t count, int fill) {
    if (values.size() < count) values.resize(count, fill);
}

// Only the missing tail is taken from the defaults: {5} with defaults {0, -1, -1} becomes {5, -1,
// -1}.
void PadTo(std::vector<int>& values, const std::vector<int>& defaults) {
    for (std::size_t i = values.size(); i < defaults.size(); ++i) values.push_back(defaults[i]);
}

void Fill(EventEditor::UI_DropdownList* list, const ComboItems& items) {
    if (!list) return;
    list->Fill(items);
    if (!items.items.empty()) list->SetSelectedIndex(0);
}

// Ids are compared as text, so a value written as "07" would not match 7. The first match wins.
void SelectIdOrKeep(EventEditor::UI_DropdownList* list, int id) {
    if (!list) return;
    const auto& values = list->Values();
    const std::string wanted = std::to_string(id);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == wanted) {
            list->SetSelectedIndex(static_cast<int>(i));
            return;
        }
}

// With four labels, first 1 and valueOffset -1, labels[1] to labels[3] get the values "0" to "2".
// A negative first counts as 0.
void FillLabels(ui::ComboBox* list, const std::vector<std::string>& labels, int first,
                int valueOffset) {
    if (!list) return;
    std::vector<std::string> items, values;
    for (int i = first < 0 ? 0 : first; i < static_cast<int>(labels.size()); ++i) {
        items.push_back(labels[static_cast<std::size_t>(i)]);
        values.push_back(std::to_string(i + valueOffset));
    }
    // Noted before the moves below, after which `items` can no longer be asked whether it was
    // empty.
    const bool any = !items.empty();
    list->SetItems(std::move(items));
    list->SetValues(std::move(values));
    if (any) list->SetSelectedIndex(0);
}

// Callers must handle an empty result themselves, as no message is shown here.
std::optional<int> SelectedValue(const ui::ComboBox* list) {
    if (!list) return std::nullopt;
    const auto value = list->Value();
    if (!value) return std::nullopt;
    return NumberText::ParseInteger(*value);
}

bool Ticked(const ui::Button* box) {
    return box && box->Selected();
}

void SetTicked(ui::Button* box, bool on) {
    if (box) box->SetSelected(on);
}

void RefuseEmptyChoice() {
    PopupManager::ShowMessage(EventConst::SelectCantEmpty, true);
}

}  // namespace DialogControls
