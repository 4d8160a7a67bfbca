#pragma once
// The drop pop-up of the enemy page: one row a drop kind (none, goods,
// weapon, armor), each kind but none with a combo of that table's records,
// and the chance 1 in n. Handed a drop, it hands back the drop edited on
// confirmation, and nothing when its backdrop is tapped or when the chosen
// row's combo names no record (then the question "选择不能为空" says why).
// Main thread only.
#include <memory>

#include "data/DatabaseModels.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class DropStuffUIController : public BaseController {
  public:
    // The kinds, in row order: a row's position is the kind it stands for.
    static constexpr int kKinds = 4;
    static constexpr int kChanceMin = 1, kChanceMax = 1000;

    DropModel model;
    std::shared_ptr<EventEditor::UI_DropStuffPop> view;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    void ClickConfirm() override;

  private:
    void RenderList(int index, ui::Object* item);
    void OnConfirm(ui::EventContext&) { ClickConfirm(); }
};
