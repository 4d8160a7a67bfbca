#pragma once
// The number/variable toggle of the value widgets. Checked, the layout turns the
// widget's page to the variable side; unchecked it turns it back to the number
// side (page 0), which a related controller alone would leave as it was.
#include "frame/views/EventEditorViews.h"

namespace EventEditor {

class UI_TRCheckBtn : public UI_TRCheckBtnView {
  public:
    void ConstructFromLayout(const ui::ComponentLayout& layout) override;

  private:
    void OnToggled(ui::EventContext& ctx);
};

}  // namespace EventEditor
