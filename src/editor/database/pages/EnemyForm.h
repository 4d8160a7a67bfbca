#pragma once
// The enemy page's form: the bounds of its number inputs, an enemy shown in
// the form and the form written back into it, and the caption of a drop.
// Drops and behaviours are not written back with the form: they go into the
// record when their pop-up returns. Main thread only.
#include <string>

#include "data/DatabaseModels.h"
#include "frame/views/EventEditorViews.h"

namespace EnemyForm {

// The drop buttons the page shows: drop 1 and drop 2.
inline constexpr int kShownDrops = 2;

void SetBounds(EventEditor::UI_EnemyPanel& view);
// The none entry, then every weapon of the project.
void FillWeapons(EventEditor::UI_EnemyPanel& view);
// Selects the weapon of that id, or the none entry when no weapon has it.
void ShowWeapon(EventEditor::UI_EnemyPanel& view, int weaponid);
// Repairs the record first (as every display of an enemy does). A record
// holding fewer drops than the page shows shows the missing ones as none and
// keeps its list as it is.
void Show(EventEditor::UI_EnemyPanel& view, EnemyModel& enemy);
// The form of no record: empty name, zeros, stats 1, no drops or behaviours.
void ShowNone(EventEditor::UI_EnemyPanel& view);
void Read(const EventEditor::UI_EnemyPanel& view, EnemyModel& enemy);

// "无" for no drop; otherwise the record's name directly followed by "1/" and
// the denominator.
std::string DropName(const DropModel& drop);
// The drop shown on button n (0 or 1): the stored one, or a none drop when the
// record holds fewer.
DropModel ShownDrop(const EnemyModel& enemy, int n);
// Stores drop n, first completing a short list with none drops.
void StoreDrop(EnemyModel& enemy, int n, DropModel drop);

}  // namespace EnemyForm
