#pragma once
// Pieces several command dialogs share beside the value-source widgets: a
// record's integer list made long enough to show, switch and variable buttons
// bound to their pickers, choosers filled with fixed texts, and the reads that
// refuse a confirmation with the user told why (a button bound to nothing, a
// chooser over an empty project list).
#include <optional>
#include <string>
#include <vector>

#include "data/EventConst.h"
#include "data/SingleData.h"
#include "frame/views/EventEditorViews.h"

namespace DialogParts {

// A record read from an older or damaged file may hold fewer positions than
// its kind needs: it grows with zeros, never shrinks.
void Pad(std::vector<int>& parm, std::size_t size);
// The same with a value per missing position (a goods line's missing price
// is the item's own, -1, not a price of 0).
void Pad(std::vector<int>& parm, const std::vector<int>& defaults);

// The kind page of a record's parm[0], within the page controller's pages
// (a stored kind no page shows opens the first).
int KindPage(const ui::Controller* pages, int stored);

// A chooser holding `texts` with the values "0", "1", ... in list order.
void FillTexts(ui::ComboBox* combo, const EventConst::Texts& texts);
void Fill(ui::ComboBox* combo, const ComboItems& items);
// Selects the item of the stored value. A value no item has (a deleted goods
// item, say) selects none, so confirming asks for a choice instead of
// quietly storing another id.
void Select(ui::ComboBox* combo, int value);
// The chosen item's value; none with the toast "选择不能为空" when the
// chooser has no item chosen (an empty goods list, say), so no id that does
// not exist is ever stored.
std::optional<int> ReadChoice(const ui::ComboBox* combo);
// The chosen item's value without a word to the user; none when no item is
// chosen.
std::optional<int> Chosen(const ui::ComboBox* combo);

// A two-state switch or check button: on is 1.
void SetOn(ui::Button* button, bool on);
int OnValue(const ui::Button* button);

// Wires a button to the switch picker (the variable picker).
void WireSwitchButton(ui::Object* button);
void WireVariableButton(ui::Object* button);
// Binds a button to a stored index; an index outside the list binds the first
// entry when `orFirst`, otherwise leaves the button unbound.
void ShowSwitch(ui::Object* button, int index, bool orFirst);
void ShowVariable(ui::Object* button, int index, bool orFirst);
// The bound index; none, with the toast "请选择开关ID" ("请选择变量ID"), when
// the button holds no entry of the list.
std::optional<int> ReadSwitch(const ui::Object* button);
std::optional<int> ReadVariable(const ui::Object* button);

}  // namespace DialogParts
