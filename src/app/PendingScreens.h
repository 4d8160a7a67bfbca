#pragma once
// A stand-in for the game's first screen, which start-up pushes and another
// part of the program builds. It carries the real screen's object name
// ("GameTittleUICtrl"), so the screen stack reads the same once the real one
// replaces it; until then it shows the title picture, begins the game run
// (and ends it when it goes), and starts a new game on fire.
#include <memory>
#include <string>

#include "frame/BaseController.h"
#include "frame/UState.h"
#include "screens/base/GameBaseUICtrl.h"
#include "ui/Object.h"

// The game's first screen until the title screen exists: the project's title
// image with the game's name.
class PendingGameTitle : public GameBaseUICtrl {
  public:
    static constexpr const char* kObjectName = "GameTittleUICtrl";
    // A new game on the HUD.
    void FireClick() override;

  protected:
    void OnInit() override;
    void OnDispose() override;
};
