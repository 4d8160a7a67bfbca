#pragma once
// Test play's look at the running game's switches and variables: a list of
// either with their values; a tap opens a pop-up that changes one. Closing the
// list makes the event manager choose pages and start common events anew.
#include <memory>

#include "screens/base/GameBaseUICtrl.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace RunUI {
class UI_ValuePanel;
class UI_ValuePop;
}  // namespace RunUI

class GameValueUICtrl : public GameBaseUICtrl {
  public:
    static constexpr const char* kObjectName = "GameValueUICtrl";
    // The values button: closes an open value screen, else opens one. Refused
    // (nothing opens) outside test play.
    static bool Show();

    void TagChange();
    std::shared_ptr<RunUI::UI_ValuePanel> view;

  protected:
    void OnInit() override;
    void OnDispose() override;

  private:
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
};

class GameVPopUICtrl : public GameBaseUICtrl {
  public:
    struct Info {
        int type = 0;  // 0 switch, any other value a variable
        int index = 0;
    };
    void BackClick() override;
    void Confirm();

    Info model;
    std::shared_ptr<RunUI::UI_ValuePop> view;

  protected:
    void OnInit() override;
    void OnEnter() override;
};
