#pragma once
// A logic class of the tests' second generated package: counts its clicks in its title.
#include <string>

#include "gencheck/GenCheckViews.h"

namespace GenCheck {

class UI_Counter : public UI_CounterView {
  public:
    int clicks = 0;
    void ConstructFromLayout(const ui::ComponentLayout& layout) override {
        UI_CounterView::ConstructFromLayout(layout);
        AddListener(ui::Events::kClick, ui::EventCallback::Method(this, &UI_Counter::OnClick));
    }

  private:
    void OnClick() {
        ++clicks;
        if (m_title) m_title->SetText(std::to_string(clicks));
    }
};

}  // namespace GenCheck
