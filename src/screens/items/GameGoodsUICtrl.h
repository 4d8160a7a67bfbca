#pragma once
// The bag: what the party carries (goods, weapons, armors, a tab each), the
// description and count of the focused entry, using goods, and binding goods
// to the controller's two shortcut buttons.
#include <functional>
#include <memory>

#include "screens/base/GameBaseUICtrl.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace RunUI {
class UI_GoodsPanel;
class UI_ShorCutButton;
}  // namespace RunUI
struct ButtonBind;
struct GoodsModel;

class GameGoodsUICtrl : public GameBaseUICtrl {
  public:
    // How goods are used: the hero's own use (effects, sound, common event);
    // 1 when used, 0 when a consumable is no longer held. Without one the bag
    // does the inventory side alone.
    static inline std::function<int(const GoodsModel&)> useGood;

    void FireClick() override;
    void TriaClick() override;
    void QuadClick() override;
    void MenuClick() override;
    void MoveInput(InputType dir) override;

    int tab() const;
    void SelectItem(int index);
    void SelectSecond(int type, int index);

    std::shared_ptr<RunUI::UI_GoodsPanel> view;
    int lastindex = -1;
    ui::List* lastlist = nullptr;

  protected:
    void OnInit() override;
    void OnEnter() override;

  private:
    void TagChange();
    void RenderTag(int index, ui::Object* row);
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
    void ClickTag(ui::EventContext& ctx);
    void ClickUse(const GoodsModel& goods);
    void ShowShortcut(const ButtonBind& bind, RunUI::UI_ShorCutButton* button, int n);
    void SetShortcut(RunUI::UI_ShorCutButton* button, const GoodsModel& goods, int n);
    void ShortcutDropStart(int n);
    void ChangeSelect(ui::List* list, int index);
    void ShortcutKey(RunUI::UI_ShorCutButton* button, int type);
    bool TagShown() const;
    ButtonBind* Bind(int n) const;
};
