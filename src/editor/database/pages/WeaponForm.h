#pragma once
// The weapon page's form: the bounds of its number inputs, a weapon shown in
// the form and the form written back into it. A weapon's parm holds the five
// stat bonuses, its type (0 close combat, else ranged), the three animations
// of a close-combat weapon or the bullet and aim flag of a ranged one, then
// reach, variance, interval and width; which widgets are read depends on the
// type the combo shows when the form is written back. Main thread only.
#include "data/DatabaseModels.h"
#include "frame/views/EventEditorViews.h"

namespace WeaponForm {

void SetBounds(EventEditor::UI_WeaponPanel& view);
// Repairs a short parm first (as every display of a weapon does).
void Show(EventEditor::UI_WeaponPanel& view, WeaponModel& weapon);
void Read(const EventEditor::UI_WeaponPanel& view, WeaponModel& weapon);

}  // namespace WeaponForm
