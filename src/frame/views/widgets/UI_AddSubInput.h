#pragma once
// An integer stepper: minus and plus buttons and a typed value, kept within
// its bounds. It fires nothing; owners read `value` when they confirm.
#include "frame/views/EventEditorViews.h"

namespace EventEditor {

class UI_AddSubInput : public UI_AddSubInputView {
  public:
    int minValue = 0, maxValue = 0;
    int value = 0;  // writing it changes no text

    void Init(int min, int max);
    void SetValue(int v);
    std::string text() const;
    void setText(const std::string& t);

  private:
    int Clamp(int v) const;
    void Show();
    void OnAdd();
    void OnSub();
    void OnTextCommit();
};

}  // namespace EventEditor
