#pragma once
// Small pieces the command dialogs share, so each dialog states only how it
// shows and reads its own record: padding a record read from an older or
// damaged file, filling a drop-down with labels, reading a drop-down's value
// and the state of a tick box.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/SingleData.h"
#include "frame/views/EventEditorViews.h"
#include "frame/views/widgets/UI_DropdownList.h"

namespace DialogControls {

// A record's integer list as long as its kind needs: a shorter one (an older
// or damaged file) takes `fill` in the positions it lacks, so showing it never
// reads past its end. A longer one keeps what it holds.
void PadTo(std::vector<int>& values, std::size_t count, int fill = 0);
// The same with a value per missing position (a price's "none" is -1, not 0).
void PadTo(std::vector<int>& values, const std::vector<int>& defaults);

// Fills a drop-down with a list's records and selects the first, so a page
// the record does not fill offers a real choice rather than none.
void Fill(EventEditor::UI_DropdownList* list, const ComboItems& items);

// Selects the item whose value is `id`; when none has it (a record deleted
// since, or a new line's placeholder id) the selection stays as it was, so
// the drop-down still offers a real record.
void SelectIdOrKeep(EventEditor::UI_DropdownList* list, int id);

// Fills a drop-down with `labels` from `first` on (the first selected), the value of labels[i]
// being i + valueOffset as decimal text.
void FillLabels(ui::ComboBox* list, const std::vector<std::string>& labels, int first,
                int valueOffset = 0);

// The selected item's value as an integer; none when nothing is selected (an
// empty list, or a stored id that no item has) or the value is no number.
std::optional<int> SelectedValue(const ui::ComboBox* list);

bool Ticked(const ui::Button* box);
void SetTicked(ui::Button* box, bool on);

// The refusal the dialogs share for a chooser over an empty list.
void RefuseEmptyChoice();

}  // namespace DialogControls
