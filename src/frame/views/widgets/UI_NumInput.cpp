/*
 * Keeps value and the field's text in step: Init, SetValue and OnTextCommit store a number within
 * the bounds and then redraw it through Show.
 */
#include "frame/views/widgets/UI_NumInput.h"

#include "frame/views/widgets/NumberText.h"

namespace EventEditor {

void UI_NumInput::Init(float min, float max) {
    minValue = min;
    maxValue = max;
    value = min;
    ValueChange.Clear();
    m_title->keyboardType = 2;  // numbers and punctuation
    m_title->AddListener(ui::Events::kFocusOut,
                         ui::EventCallback::Method(this, &UI_NumInput::OnTextCommit));
    initialised_ = true;
    Show();
}

float UI_NumInput::Clamp(float v) const {
    // Tested first, so the upper bound wins if the bounds are crossed.
    if (v >= maxValue) return maxValue;
    if (v < minValue) return minValue;
    return v;
}

void UI_NumInput::SetValue(float v) {
    value = Clamp(v);
    Show();
}

std::string UI_NumInput::text() const {
    return m_title ? m_title->Text() : std::string();
}

void UI_NumInput::setText(const std::string& t) {
    m_title->SetText(t);
}

void UI_NumInput::Show() {
    m_title->SetText(NumberText::Shortest(value));
}

void UI_NumInput::OnTextCommit() {
    auto typed = NumberText::ParseDecimal(text());
    float before = value;
    // With bounds 0 to 10, typing 25 stores 10 and fires; typing 25 again shows 10 and fires
    // nothing.
    if (typed) value = Clamp(*typed);
    Show();
    if (initialised_ && value != before) ValueChange.Call(value);
}

}  // namespace EventEditor
