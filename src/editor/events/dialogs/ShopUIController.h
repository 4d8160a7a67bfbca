#pragma once
// The shop command's dialog: whether the player may buy and sell, only buy or
// only sell, and its goods lines, added and edited in the goods pop-up over it
// (ShopPopUIController). A shop without goods is refused.
#include <string>

#include "data/CommandModels.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class ShopUIController : public CommandDialog<ShopModel, EventEditor::UI_ShopPanel> {
  public:
    // The line's item name and its effective price, as its row shows them.
    static std::string GetDropName(const ShopItemModel& line);
    static int GetPrince(const ShopItemModel& line);

    // The goods line whose option menu is open.
    int lastselect = -1;

    // The shop's own row handlers, as the view's events call them.
    void StuffClick(ui::EventContext& ctx);
    void ClickEdit(ui::EventContext& ctx);
    void AddClick();

  protected:
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(ShopModel& out) override;

  private:
    void RenderStuff(int index, ui::Object* item);
    void Refresh();
    void OpenPop(const ShopItemModel& line, int replacing);
    void PopCallback(const ScreenData& result, int replacing);
};
