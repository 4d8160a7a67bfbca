/*
 * Reads the shared emoji table anew at each setText, before the text is set.
 */
#include "frame/views/widgets/UI_MultiLineInput.h"

#include "data/SingleData.h"

namespace EventEditor {

void UI_MultiLineInput::setText(const std::string& t) {
    m_title->SetEmojies(SingleData::Emojies);
    m_title->SetText(t);
}

}  // namespace EventEditor
