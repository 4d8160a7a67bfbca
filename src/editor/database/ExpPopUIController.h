#pragma once
// The EXP pop-up of the career page: the three parameters of a career's EXP
// curve (base and two increments, each 10..50) and, for display only, the EXP
// of every level 1..99 as a gray bar chart and as a table. It edits the copy
// it is handed and hands that copy back on confirmation; the backdrop or the
// back key hand back nothing. Main thread only.
#include <memory>
#include <vector>

#include "editor/database/DrawData.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class ExpPopUIController : public BaseController {
  public:
    static constexpr int kLevels = 99;
    // The chart's full height: the EXP of a steep curve at level 99 stays below it.
    static constexpr int kChartMax = 9999999;

    // Opens the pop-up as a child of `owner`; the callback gets the edited
    // parameters (a std::vector<int> of three) or nothing.
    static ExpPopUIController* Open(UState* owner, std::vector<int> exps, Callback callback);

    void RefreshView();
    const std::vector<int>& expdata() const { return expdata_; }
    const std::vector<int>& expviewdata() const { return expviewdata_; }
    EventEditor::UI_ExpPopup* View() const { return view_.get(); }
    DrawData* Canvas() const { return drawdata_.get(); }

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    void ClickConfirm() override;

  private:
    void RenderLevel(int index, ui::Object* row);
    void SliderChanged(int k);

    std::shared_ptr<EventEditor::UI_ExpPopup> view_;
    std::unique_ptr<DrawData> drawdata_;
    std::vector<int> expdata_;
    std::vector<int> expviewdata_;
};
