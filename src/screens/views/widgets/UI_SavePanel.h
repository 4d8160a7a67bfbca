#pragma once
// The save and load panel: its caption is the element "title", which code
// knows as m_tittle.
#include "screens/views/RunUIViews.h"

namespace RunUI {

class UI_SavePanel : public UI_SavePanelView {
  public:
    ui::TextField*& m_tittle = m_title;
};

}  // namespace RunUI
