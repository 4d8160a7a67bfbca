#pragma once
// A number field typed on the numeric keyboard: the typed value is clamped to
// the bounds and committed when the field loses focus; text that is no number
// brings the stored value back.
#include "frame/views/EventEditorViews.h"

namespace EventEditor {

class UI_NumInput : public UI_NumInputView {
  public:
    float minValue = 0, maxValue = 0;
    float value = 0;  // writing it changes no text
    // "valuechang": fires after a committed value that changed it, never on
    // SetValue and never before Init.
    ui::EventListener ValueChange{this, "valuechang"};

    // Sets the bounds and value = min, shows it and wires the commit;
    // handlers added to ValueChange before are dropped.
    void Init(float min, float max);
    void SetValue(float v);
    std::string text() const;
    void setText(const std::string& t);

  private:
    float Clamp(float v) const;
    void Show();
    void OnTextCommit();
    bool initialised_ = false;
};

}  // namespace EventEditor
