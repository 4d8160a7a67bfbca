#pragma once
// The menu's end entry: back to the title, or leave the game.
#include <memory>

#include "screens/base/GameBaseUICtrl.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace RunUI {
class UI_OverPanel;
}

class GameOverUICtrl : public GameBaseUICtrl {
  public:
    void MenuClick() override;
    void FireClick() override;
    void MoveInput(InputType dir) override;
    void Choose(int row);

    std::shared_ptr<RunUI::UI_OverPanel> view;

  protected:
    void OnInit() override;

  private:
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
};
