#pragma once
// A single-line text input; its text is the input's.
#include <string>

#include "frame/views/EventEditorViews.h"

namespace EventEditor {

class UI_Input : public UI_InputView {
  public:
    std::string text() const { return m_title ? m_title->Text() : std::string(); }
    void setText(const std::string& t) {
        m_title->SetText(t);
    }
};

}  // namespace EventEditor
