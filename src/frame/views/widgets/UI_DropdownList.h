#pragma once
// The editor's drop-down list: filled with parallel lists of names and values
// (record ids as decimal text) and selected by value.
#include <string>

#include "data/SingleData.h"
#include "frame/views/EventEditorViews.h"

namespace EventEditor {

class UI_DropdownList : public UI_DropdownListView {
  public:
    void Fill(const ComboItems& items) {
        SetItems(items.items);
        SetValues(items.values);
    }
    // Selects the item whose value is the id; none when no item has it.
    void SelectId(int id) { SetValue(std::to_string(id)); }
    // The selected item's value as a number, -1 when nothing is selected.
    int SelectedId() const;
};

}  // namespace EventEditor
