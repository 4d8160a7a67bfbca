#include "frame/views/widgets/UI_SliderInput.h"

#include <cmath>

#include "frame/views/widgets/NumberText.h"
#include "ui/Root.h"

namespace EventEditor {

void UI_SliderInput::Init(float min, float max) {
    maxValue = max;
    minValue = min;
    value = min;
    m_title->SetText(NumberText::Shortest(min));
    using CB = ui::EventCallback;
    // Init may run again: the old handlers come off first, as a second add
    // of the same handler would be ignored and then released with the old.
    wiring_.Release();
    wiring_.Listen(this, ui::Events::kTouchBegin, CB::Method(this, &UI_SliderInput::OnTouchBegin));
    wiring_.Listen(this, ui::Events::kTouchMove, CB::Method(this, &UI_SliderInput::OnTouchMove));
    wiring_.Listen(this, ui::Events::kTouchEnd, CB::Method(this, &UI_SliderInput::OnTouchEnd));
    ValueChange.Clear();
    wiring_.Listen(m_title, ui::Events::kFocusOut, CB::Method(this, &UI_SliderInput::OnTextCommit));
    m_title->keyboardInput = false;
    initialised_ = true;
}

void UI_SliderInput::SetLimit(float min, float max) {
    minValue = min;
    maxValue = max;
}

float UI_SliderInput::Clamp(float v) const {
    if (v >= maxValue) return maxValue;
    if (v < minValue) return minValue;
    return v;
}

void UI_SliderInput::SetValue(float v) {
    value = Clamp(v);
    Show();
}

std::string UI_SliderInput::text() const {
    return m_title ? m_title->Text() : std::string();
}

void UI_SliderInput::setText(const std::string& t) {
    m_title->SetText(t);
}

void UI_SliderInput::Show() {
    m_title->SetText(NumberText::IntegerPart(value));
}

void UI_SliderInput::OnTouchBegin(ui::EventContext& ctx) {
    // Only to keep the moves coming when the finger leaves the widget; the
    // reference is where the last drag ended, never where a touch begins.
    ctx.CaptureTouch();
}

void UI_SliderInput::OnTouchMove(ui::EventContext& ctx) {
    if (!ctx.HasInput()) return;
    ui::Vec2 p = ctx.Input().position;
    if (dragging_) {
        float before = value;
        value = Clamp(value + (p.x - reference_.x) * 0.1f);
        Show();
        reference_ = p;
        if (initialised_ && value != before) ValueChange.Call(value);
        return;
    }
    const float threshold = float(ui::Root::Inst().DragThreshold());
    if (std::fabs(p.x - reference_.x) < threshold && std::fabs(p.y - reference_.y) < threshold)
        return;
    reference_ = p;
    dragging_ = true;
    value = NumberText::ParseDecimal(text()).value_or(minValue);
}

void UI_SliderInput::OnTouchEnd(ui::EventContext&) {
    if (dragging_) {
        dragging_ = false;
        return;
    }
    // A tap: type the number on the numeric keyboard.
    m_title->keyboardInput = true;
    m_title->keyboardType = 2;  // numbers and punctuation
    m_title->RequestFocus();    // focus opens the keyboard on the current text
}

void UI_SliderInput::OnTextCommit(ui::EventContext&) {
    auto typed = NumberText::ParseDecimal(text());
    if (!typed) {
        Show();
        return;
    }
    float before = value;
    value = Clamp(*typed);
    Show();
    m_title->keyboardInput = false;
    if (initialised_ && value != before) ValueChange.Call(value);
}

}  // namespace EventEditor
