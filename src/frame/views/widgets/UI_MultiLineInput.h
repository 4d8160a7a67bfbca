#pragma once
// A multi-line text input whose emoji codes show as pictures.
#include <string>

#include "frame/views/EventEditorViews.h"

namespace EventEditor {

class UI_MultiLineInput : public UI_MultiLineInputView {
  public:
    std::string text() const { return m_title ? m_title->Text() : std::string(); }
    // Hands the input the running program's emoji table first, so the text's
    // emoji are laid out as pictures from the start.
    void setText(const std::string& t);
};

}  // namespace EventEditor
