#pragma once
// Stand-ins for the two first screens that start-up pushes and that other
// parts of the program build: the editor's project list and the game's title
// screen. They carry the real screens' object names ("ProjectListUIController",
// "GameTittleUICtrl"), so the screen stack reads the same once the real ones
// replace them; until then they show what start-up prepared and nothing more.
#include <memory>
#include <string>

#include "frame/BaseController.h"
#include "frame/UState.h"
#include "ui/Object.h"

// The editor's first screen until the project list exists: a title bar and a
// note on an editor page.
class PendingProjectList : public BaseController {
  public:
    static constexpr const char* kObjectName = "ProjectListUIController";

  protected:
    void OnInit() override;
};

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
