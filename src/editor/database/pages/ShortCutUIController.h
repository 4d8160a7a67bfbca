#pragma once
// The pop-up that edits one on-screen shortcut button of the running game:
// what it does (hidden, fire the weapon, use a goods item, run a common
// event), which item or event, and whether the player may rebind it. Works on
// the copy it is handed and hands it back edited; nothing when cancelled, or
// when the chosen row's box has no entry. Main thread only.
#include <memory>

#include "data/SystemModels.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class ShortCutUIController : public BaseController {
  public:
    static constexpr int kRowCount = 4;
    static constexpr int kGoodsRow = 2;
    static constexpr int kCommonEventRow = 3;

    ButtonBind model;
    std::shared_ptr<EventEditor::UI_ShortCutPop> view;

    // The row item of a choice (tests and the confirm step).
    EventEditor::UI_CanEquiIten* Row(int index) const;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    void ClickConfirm() override;

  private:
    void RenderItem(int index, ui::Object* item);
};
