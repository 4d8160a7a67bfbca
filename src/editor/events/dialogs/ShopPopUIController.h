#pragma once
// The goods line pop-up over the shop dialog: which list (goods, weapons,
// armor), which record of it, and the item's own price or one of this shop.
// It edits a copy of the line; confirm hands the edited line back, back and
// the backdrop hand nothing.
#include "data/CommandModels.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class ShopPopUIController : public CommandDialog<ShopItemModel, EventEditor::UI_ShopPop> {
  public:
    static constexpr int kKinds = 3;
    static constexpr int kMaxPrice = 999999;
    ShopPopUIController() { uiType = UIType::Pop; }

    // The combo box of the row of a kind (tests, the dialog itself).
    EventEditor::UI_DropdownList* KindList(int kind) const;

  protected:
    void BindControls() override;
    void ShowRecord() override;
    void ClickConfirm() override;

  private:
    void RenderList(int index, ui::Object* item);
};
