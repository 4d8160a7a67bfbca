#pragma once
// The career page of the database: the project's careers and, for the
// selected one, its five stat curves as small bar charts (a tap opens the
// stat-curve pop-up), its EXP parameters on one button (a tap opens the EXP
// pop-up) and its equipment permissions (added or edited in their own
// pop-up, removed from a small menu). Every edit lands in the career at once;
// the page writes "careers.json" when it goes. Main thread only.
#include <array>
#include <memory>
#include <vector>

#include "data/DatabaseModels.h"
#include "editor/database/DatabasePage.h"
#include "editor/database/DrawData.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class CareerUIController : public DatabasePage<CareerModel, EventEditor::UI_CareerPanel> {
  public:
    static constexpr int kStats = CareerModel::kAttributeCount;

    // The EXP button's text: the three parameters joined by commas.
    static std::string ExpText(const std::vector<int>& exps);

    void ClickExp();
    void ClickAddSkill();
    // The stat row's canvas; none before the row was first drawn.
    DrawData* Canvas(int stat) const;
    int lastselect = -1;

  protected:
    void InitForm(EventEditor::UI_CareerPanel& panel) override;
    void ShowRecord(EventEditor::UI_CareerPanel& panel, CareerModel& record) override;
    void ClearForm(EventEditor::UI_CareerPanel& panel) override;
    void OnDispose() override;

  private:
    void RendererAttribute(int index, ui::Object* row);
    void EquiRender(int index, ui::Object* row);
    void ClickAttrItem(ui::EventContext& ctx);
    void OnExp(ui::EventContext&) { ClickExp(); }
    void ClickEqui(ui::EventContext& ctx);
    void OnAddSkill(ui::EventContext&) { ClickAddSkill(); }
    void EditClick(ui::EventContext& ctx);
    void HideList(ui::EventContext& ctx);
    void RedrawCurves();
    void RedrawEquis();
    static int RowIndex(const ui::EventContext& ctx);

    std::array<std::unique_ptr<DrawData>, kStats> drawdata;
    // What each chart shows: the curve padded to 99 levels with the lowest
    // value, so a short list read from a file is shown whole and left as it is.
    std::array<std::vector<int>, kStats> shown_;
    // Where the option menu sits in the panel while it is not shown.
    int editIndex_ = -1;
    // The menu's leaving the stage, while it shows.
    ui::Connection editHide_;
};

// The equipment-permission pop-up: picks a slot (a row) and, in that row's
// box, a weapon or an armor of that part. Hands back the completed entry, or
// nothing when there is nothing to pick or it is cancelled.
class CanEquiUIController : public BaseController {
  public:
    static CanEquiUIController* Open(UState* owner, CanEqui entry, Callback callback);
    EventEditor::UI_EquiPop* View() const { return view_.get(); }

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    void ClickConfirm() override;

  private:
    void RenderEqui(int index, ui::Object* row);
    std::shared_ptr<EventEditor::UI_EquiPop> view_;
    CanEqui model_;
};
