#pragma once
// The shop a running event opens: the shop's goods lines to buy, the party's
// inventory (a tab per item type) to sell, the gold, and the quantity question
// for every purchase or sale.
#include <memory>

#include "data/CommandModels.h"
#include "screens/base/GameBaseUICtrl.h"
#include "screens/shop/ShopRules.h"
#include "ui/Connection.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace RunUI {
class UI_ShopPanel;
}
class GameBPopUICtrl;

class GameShopUICtrl : public GameBaseUICtrl {
  public:
    void FireClick() override;
    void MenuClick() override;
    void MoveInput(InputType dir) override;

    int GetPrince(int type, int id) const { return rules().GetPrince(type, id); }
    void SelectItem(ui::List* list, int index);
    void ShowPop(ui::Object* row);
    int tab() const;

    std::shared_ptr<ShopModel> model;
    std::shared_ptr<RunUI::UI_ShopPanel> view;
    GameBPopUICtrl* countpop = nullptr;
    int lastindex = -1;
    ui::List* lastlist = nullptr;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;

  private:
    shop::ShopRules rules() const { return shop::ShopRules(model.get()); }
    void RenderTag(int index, ui::Object* row);
    void RenderBuy(int index, ui::Object* row);
    void RenderSell(int index, ui::Object* row);
    void ChangeTag();
    void RefreshSellList();
    void RefreshGold();
    void ClickItem(ui::EventContext& ctx);
    void ClickTag(ui::EventContext& ctx);
    void ChangeSelect(ui::List* list, int index);
    void PopClosed(const ScreenData& result);
    void PanelTapped(ui::EventContext& ctx);
    bool TagShown() const;
    void ForwardTaps(bool on);
    void StartForwarding(const std::any&);
    // The panel's taps close the count question while it is up.
    ui::Connection taps_;
};
