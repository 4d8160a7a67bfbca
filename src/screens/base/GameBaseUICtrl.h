#pragma once
// The game's layer on the screen base, for every screen of a game in play (the
// HUD, the title, menu, save and load, ending, item, equipment, shop, quantity
// and test-play screens): no title bar and no slide; a pop-up sits centred on
// a dimmer; the game's own layers; and the screen is bound to the on-screen
// controller's five handler lists while it is entered.
//
// A subclass builds its view in OnInit, sets mview (and uiType for a pop-up)
// and then calls the base; it reads `data` before calling the base OnEnter,
// which clears it.
#include <functional>

#include "frame/BaseController.h"
#include "runtime/ports/DeviceInput.h"

class GameBaseUICtrl : public BaseController {
  public:
    // The controller's buttons and stick, bound while the screen is entered.
    virtual void BackClick();
    virtual void MenuClick() {}
    virtual void FireClick() {}
    virtual void TriaClick();
    virtual void QuadClick();
    virtual void MoveInput(InputType dir) { (void)dir; }
    void EnterAnimation() override {}

    void BindKeyEvent();
    void UnbindKeyEvent();

  protected:
    void OnEnter() override;
    void OnExit() override;
    // The system back key does nothing on a game screen.
    void OnBack() override {}
    void OnDispose() override;
    void OnDestroy() override;

    void Frame() override;
    void Place() override;

  private:
    void DimmerClicked();
    bool bound_ = false;
};
