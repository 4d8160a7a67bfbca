#pragma once
// Dressing the current hero: the five slots with what is worn, the weapons or
// armors in the bag, the hero's attack, defence, agility and luck, and what
// they would become with the focused piece.
#include <memory>

#include "screens/base/GameBaseUICtrl.h"
#include "screens/equipment/EquipmentRules.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace RunUI {
class UI_EquiPanel;
}

class GameEquiUICtrl : public GameBaseUICtrl {
  public:
    void FireClick() override;
    void MenuClick() override;
    void MoveInput(InputType dir) override;

    int tab() const;
    void SelectItem(ui::List* list, int index);
    void SecondSelect(ui::List* list, int index);
    void Equipment(int index);
    void TakeOff(int part);

    std::shared_ptr<RunUI::UI_EquiPanel> view;
    ui::List* lastlist = nullptr;
    int lastindex = 0;

  protected:
    void OnInit() override;
    void OnEnter() override;

  private:
    equipment::Hero Hero() const;
    void RenderTag(int index, ui::Object* row);
    void EquiRender(int index, ui::Object* row);
    void StuffRender(int index, ui::Object* row);
    void ChangeTag();
    void RefreshList();
    void RefreshStufffList();
    void RefreshText();
    void Att2Reset();
    void ShowPreview(int slot, int id);
    void ClickItem(ui::EventContext& ctx);
    void ClickTag(ui::EventContext& ctx);
    void ChangeSelect(ui::List* list, int index);
};
