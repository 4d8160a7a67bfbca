/*
 * Reads the selected value back as an id; text that does not parse also gives -1.
 */
#include "frame/views/widgets/UI_DropdownList.h"

#include "frame/views/widgets/NumberText.h"

namespace EventEditor {

int UI_DropdownList::SelectedId() const {
    auto v = Value();
    if (!v) return -1;
    return NumberText::ParseInteger(*v).value_or(-1);
}

}  // namespace EventEditor
