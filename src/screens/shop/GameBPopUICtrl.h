#pragma once
// The shop's quantity question: the item's icon, name and unit price, a number
// field and one confirm button. Confirming moves the gold and the inventory at
// once; closing without confirming changes nothing. The shop makes one and
// adds it as its child for each question, without releasing it in between.
#include <memory>
#include <optional>

#include "screens/base/GameBaseUICtrl.h"
#include "screens/shop/ShopRules.h"

namespace RunUI {
class UI_CountPop;
}

class GameBPopUICtrl : public GameBaseUICtrl {
  public:
    using Info = shop::Question;

    void FireClick() override;
    void MenuClick() override;
    void MoveInput(InputType dir) override;
    // A tap on the shop's panel outside the pop-up.
    void HidePanel();

    std::shared_ptr<RunUI::UI_CountPop> view;
    std::optional<Info> model;
    int prince = 0;
    // The deal in effect; none when the question had to be refused.
    std::optional<shop::Deal> deal;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;

  private:
    void SaveDate();
    void Close();
};
