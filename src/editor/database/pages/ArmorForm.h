#pragma once
// The armor page's form: the part combo (head, body, feet, accessory), the
// bounds of its number inputs, an armor shown in the form and the form written
// back into it. Main thread only.
#include "data/DatabaseModels.h"
#include "frame/views/EventEditorViews.h"

namespace ArmorForm {

// The bounds and the part combo's entries; before any record is shown.
void SetUp(EventEditor::UI_ArmorPanel& view);
// Repairs a short parm first (as every display of an armor does).
void Show(EventEditor::UI_ArmorPanel& view, ArmorModel& armor);
void Read(const EventEditor::UI_ArmorPanel& view, ArmorModel& armor);

}  // namespace ArmorForm
