#pragma once
// The title bar of the command dialogs, the icon picker, the animation settings
// and the variable and switch lists; its title is the bar's text.
#include <string>

#include "frame/views/EventEditorViews.h"

namespace EventEditor {

class UI_TopBar : public UI_TopBarView {
  public:
    std::string text() const { return m_title ? m_title->Text() : std::string(); }
    void setText(const std::string& t) {
        m_title->SetText(t);
    }
};

}  // namespace EventEditor
