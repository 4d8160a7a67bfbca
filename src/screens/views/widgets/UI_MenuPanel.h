#pragma once
// The menu panel: its background image is the element "b", which code knows
// as m_bg.
#include "screens/views/RunUIViews.h"

namespace RunUI {

class UI_MenuPanel : public UI_MenuPanelView {
  public:
    ui::Image*& m_bg = m_b;
};

}  // namespace RunUI
