#pragma once
// The bottom screen of every game run. It prepares the run when it is built
// and undoes it when it goes; with the project's title screen on it shows the
// title picture and three rows (new game, load, quit) and plays the title
// music, with it off it starts a new game each time it is uncovered.
#include <memory>

#include "screens/base/GameBaseUICtrl.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace RunUI {
class UI_TittlePanel;
}

class GameTittleUICtrl : public GameBaseUICtrl {
  public:
    static constexpr const char* kObjectName = "GameTittleUICtrl";

    // Keys choose among the rows as on every other list screen of the game;
    // the on-screen controller is hidden while the title shows.
    void FireClick() override;
    void MoveInput(InputType dir) override;

    // Row codes.
    enum { kNewGame = 0, kLoad = 1, kQuit = 2 };
    void Choose(int code);

    std::shared_ptr<RunUI::UI_TittlePanel> view;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

  private:
    bool TitleOn() const;
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
    void StartLater(const std::any&);
};
