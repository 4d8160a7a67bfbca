/*
 * Joins the bounded number of NumberField to the buttons and the text element. Each change goes
 * through the base class first, which clamps it, and Show then writes the result out.
 */
#include "screens/views/widgets/UI_InputText.h"

namespace RunUI {

void UI_InputText::Init(int min, int max) {
    shop::NumberField::Init(min, max);
    using CB = ui::EventCallback;
    m_sub->AddListener(ui::Events::kClick, CB::Method(this, &UI_InputText::SubClick));
    m_add->AddListener(ui::Events::kClick, CB::Method(this, &UI_InputText::AddClick));
    Show();
}

void UI_InputText::SetValue(int v) {
    shop::NumberField::SetValue(v);
    Show();
}

void UI_InputText::AddClick() {
    // The base method calls its own non-virtual SetValue, which leaves the text alone, so Show has
    // to follow.
    shop::NumberField::AddClick();
    Show();
}

void UI_InputText::SubClick() {
    shop::NumberField::SubClick();
    Show();
}

std::string UI_InputText::text() const {
    return m_value ? m_value->Text() : std::string();
}

void UI_InputText::setText(const std::string& t) {
    m_value->SetText(t);
}

void UI_InputText::Show() {
    // Always writes the clamped value: with bounds 1 to 5, setting 9 shows 5.
    setText(std::to_string(value));
}

}  // namespace RunUI
