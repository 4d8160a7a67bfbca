#pragma once
// The quantity pop-up's number field: minus and plus buttons around a value
// held within inclusive bounds.
#include <string>

#include "screens/shop/ShopRules.h"
#include "screens/views/RunUIViews.h"

namespace RunUI {

class UI_InputText : public UI_InputTextView, public shop::NumberField {
  public:
    // Sets the bounds and the value to min; a repeated call connects each
    // button once, so a tap always changes the value by exactly one.
    void Init(int min, int max);
    void SetValue(int v);
    void AddClick();
    void SubClick();
    std::string text() const;
    void setText(const std::string& t);

  private:
    void Show();
};

}  // namespace RunUI
