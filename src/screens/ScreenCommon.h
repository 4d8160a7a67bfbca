#pragma once
// Small things every game screen does the same way: the project's terms, the
// toasts, the focus mark of a list row, a list's line count for the focus
// moves, and the shift that keeps a panel clear of a landscape controller.
#include <string>
#include <string_view>

#include "runtime/ports/DeviceInput.h"
#include "screens/ListNavigation.h"

namespace ui {
class Component;
class EventContext;
class List;
class Object;
}  // namespace ui

namespace screens {

// The HUD's scene object, by which screens above it return to it.
constexpr const char* kHudName = "GameRunUICtrl";

// Term n of the system record ("" when the record or the term is missing).
std::string Term(int index);
// Menu switch n of the system record (false when missing).
bool MenuSwitchOn(int n);
// The game clock's time in seconds (0 without a running app).
double Now();
// Every game screen's toast: newer toasts take the place of older ones.
void Toast(const std::string& text);

// Is the text a decimal integer as the game's number fields take it: one
// optional sign, then one or more digits and nothing else (whatever its size).
bool IsDecimalInteger(std::string_view text);

// The focus mark of a row: controller 0 of the row at page 1 (on) or 0 (off).
void SetFocusMark(ui::Object* row, bool on);
// The row object of list position `index` (virtual lists bind only some rows);
// null when it is not bound or outside the list.
ui::Object* RowAt(ui::List* list, int index);
// The row a list's item click carries, and the index it carries as its data
// (-1 when none).
ui::Object* ClickedRow(const ui::EventContext& ctx);
int RowIndex(const ui::Object* row);
// Rows of one column of the list's flow: its line count when the layout
// gives one, otherwise the whole list is one column.
int LinesOf(const ui::List* list);
// A landscape game whose controller hides its first shortcut button moves
// full-screen panels 30 to the right, clear of the controller's buttons.
void ShiftForController(ui::Component* view);

}  // namespace screens
