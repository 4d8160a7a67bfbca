#pragma once
// A selection row: a label and the chosen value beside it; its text is the label's.
#include <string>

#include "frame/views/EventEditorViews.h"

namespace EventEditor {

class UI_selectBtn : public UI_selectBtnView {
  public:
    std::string text() const { return m_title ? m_title->Text() : std::string(); }
    void setText(const std::string& t) {
        m_title->SetText(t);
    }
};

}  // namespace EventEditor
