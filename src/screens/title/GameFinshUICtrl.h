#pragma once
// The ending: the project's ending picture with its music. A tap on the
// picture closes it at once; fire only after its first 0.2 s, so the press
// that ended the game does not skip the ending.
#include <memory>

#include "screens/base/GameBaseUICtrl.h"

namespace RunUI {
class UI_FinshPanel;
}

class GameFinshUICtrl : public GameBaseUICtrl {
  public:
    static constexpr float kFireDelay = 0.2f;
    void FireClick() override;

    std::shared_ptr<RunUI::UI_FinshPanel> view;
    double timer = 0;

  protected:
    void OnInit() override;
    void OnExit() override;

  private:
    void Close();
};
