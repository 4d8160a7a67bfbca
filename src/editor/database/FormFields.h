#pragma once
// How a database page's form reads and shows its widgets. A number input
// keeps what it shows clamped to its bounds and the page stores the integer
// part of it; a combo box's value is a record id or code as decimal text, and
// a combo with nothing (or an unknown value) selected reads as none, which the
// page decides about field by field. Main thread only.
#include <cmath>
#include <optional>
#include <string>

#include "frame/views/widgets/NumberText.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_SliderInput.h"

namespace FormFields {

// The integer part of what the input shows; `none` without an input.
inline int IntegerOf(const EventEditor::UI_SliderInput* input, int none = 0) {
    if (!input) return none;
    // Bounds are set before any value, so the value is a float of a sane size.
    return static_cast<int>(std::trunc(input->value));
}

inline void Show(EventEditor::UI_SliderInput* input, int value) {
    if (input) input->SetValue(static_cast<float>(value));
}

inline void Bounds(EventEditor::UI_SliderInput* input, int min, int max) {
    if (input) input->Init(static_cast<float>(min), static_cast<float>(max));
}

// The selected entry's value read as an integer; none when nothing is
// selected or its value is not a number.
inline std::optional<int> ComboInt(const EventEditor::UI_DropdownList* combo) {
    if (!combo) return std::nullopt;
    const auto value = combo->Value();
    if (!value) return std::nullopt;
    return NumberText::ParseInteger(*value);
}

inline void ShowCombo(EventEditor::UI_DropdownList* combo, int value) {
    if (combo) combo->SelectId(value);
}

}  // namespace FormFields
