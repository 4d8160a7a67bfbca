#pragma once
// A stand-in for the game's first screen, which start-up pushes and another
// part of the program builds. It carries the real screen's object name
// ("GameTittleUICtrl"), so the screen stack reads the same once the real one
// replaces it; until then it shows what start-up prepared and nothing more.
#include <memory>
#include <string>

#include "frame/BaseController.h"
#include "frame/UState.h"
#include "ui/Object.h"

// The game's first screen until the title screen exists: the project's title
// image with the game's name.
class PendingGameTitle : public UState {
  public:
    static constexpr const char* kObjectName = "GameTittleUICtrl";

  protected:
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

  private:
    std::shared_ptr<ui::Component> view_;
};
