/*
 * Holds an integer between two limits and mirrors it in an editable field. Clicks and leaving the
 * field update value, then Show rewrites the text from it. Init has to run after the elements are
 * bound, since it uses them without a null check.
 */
#include "frame/views/widgets/UI_AddSubInput.h"

#include <algorithm>

#include "frame/views/widgets/NumberText.h"

namespace EventEditor {

void UI_AddSubInput::Init(int min, int max) {
    minValue = min;
    maxValue = max;
    value = min;
    using CB = ui::EventCallback;
    // Method delegates: a second Init adds nothing twice.
    m_title->AddListener(ui::Events::kFocusOut,
                         CB::Method(this, &UI_AddSubInput::OnTextCommit));
    m_subBtn->AddListener(ui::Events::kClick, CB::Method(this, &UI_AddSubInput::OnSub));
    m_addBtn->AddListener(ui::Events::kClick, CB::Method(this, &UI_AddSubInput::OnAdd));
    Show();
}

int UI_AddSubInput::Clamp(int v) const {
    // With limits 1 and 10, 15 gives 10 and -3 gives 1.
    return std::max(minValue, std::min(maxValue, v));
}

void UI_AddSubInput::SetValue(int v) {
    value = Clamp(v);
    Show();
}

std::string UI_AddSubInput::text() const {
    return m_title ? m_title->Text() : std::string();
}

void UI_AddSubInput::setText(const std::string& t) {
    // Only the shown text changes; value follows when OnTextCommit reads it.
    m_title->SetText(t);
}

void UI_AddSubInput::Show() {
    m_title->SetText(std::to_string(value));
}

void UI_AddSubInput::OnAdd() {
    if (value < maxValue) ++value;
    Show();
}

void UI_AddSubInput::OnSub() {
    if (value > minValue) --value;
    Show();
}

void UI_AddSubInput::OnTextCommit() {
    // Text that is no integer leaves value alone, and Show puts the old number back.
    if (auto typed = NumberText::ParseInteger(text())) value = Clamp(*typed);
    Show();
}

}  // namespace EventEditor
