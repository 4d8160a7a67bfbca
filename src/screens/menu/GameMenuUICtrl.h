#pragma once
// The in-game menu above the HUD: the features the project switches on and
// the end entry; it opens the bag, equipment, save, load and end-choice screens.
#include <memory>
#include <vector>

#include "screens/base/GameBaseUICtrl.h"
#include "screens/menu/MenuEntries.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace RunUI {
class UI_MenuPanel;
}

class GameMenuUICtrl : public GameBaseUICtrl {
  public:
    void MenuClick() override;
    void FireClick() override;
    void MoveInput(InputType dir) override;
    void Choose(int entry);

    std::shared_ptr<RunUI::UI_MenuPanel> view;
    std::vector<MenuEntry> entries;

  protected:
    void OnInit() override;
    void OnEnter() override;

  private:
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
    bool entered_ = false;
};
