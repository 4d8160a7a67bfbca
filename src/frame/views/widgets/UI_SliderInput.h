#pragma once
// A number the user changes by dragging across the widget (0.1 a pixel past
// the drag threshold, rightward increasing) or by typing it on the numeric
// keyboard after a tap. The text shows the value truncated toward zero.
#include "frame/views/EventEditorViews.h"
#include "ui/Connection.h"

namespace EventEditor {

class UI_SliderInput : public UI_SliderInputView {
  public:
    float minValue = 0, maxValue = 0;
    // Stored as is: a drag may leave a fraction; writing it changes no text.
    float value = 0;
    // "valuechang": fires after a drag step or a committed typed value that
    // changed the value, never on SetValue and never before Init.
    ui::EventListener ValueChange{this, "valuechang"};

    // Sets the bounds and value = min, shows min, and wires the drag and the
    // typed commit; handlers added to ValueChange before are dropped.
    void Init(float min, float max);
    void SetLimit(float min, float max);
    // Stores v clamped to the bounds and shows it; no event.
    void SetValue(float v);
    std::string text() const;
    void setText(const std::string& t);  // neither parsed nor clamped

  private:
    float Clamp(float v) const;
    void Show();
    void OnTouchBegin(ui::EventContext& ctx);
    void OnTouchMove(ui::EventContext& ctx);
    void OnTouchEnd(ui::EventContext& ctx);
    void OnTextCommit(ui::EventContext& ctx);
    bool initialised_ = false;
    bool dragging_ = false;
    ui::Vec2 reference_{0, 0};
    ui::Connections wiring_;
};

}  // namespace EventEditor
