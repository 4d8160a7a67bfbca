#pragma once
// The stat-curve pop-up of the career page: the five stat curves of a career
// (HP, attack, defence, agility, luck; one value per level 1..99), one page
// each, edited by drawing on the bar chart, through a level and a value field,
// or by a quick-set that makes the page's curve a straight line. It edits the
// copy it is handed and hands that copy back on confirmation; the backdrop or
// the back key hand back nothing. Main thread only.
#include <array>
#include <memory>
#include <vector>

#include "editor/database/DrawData.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class AttrPopUIController : public BaseController {
  public:
    using Curves = std::vector<std::vector<int>>;
    struct Info {
        int select = 0;
        Curves data;
    };
    // The slopes of the quick-set, per level; the HP page uses five times as much.
    static constexpr std::array<int, 5> factor = {3, 5, 8, 12, 17};
    static constexpr int kHpFactor = 5;
    static constexpr int kLevels = 99;

    // Opens the pop-up as a child of `owner`; the callback gets the edited
    // curves (Curves) or nothing.
    static AttrPopUIController* Open(UState* owner, Info info, Callback callback);

    void ChangeView(int page);
    void FastSet(int item);
    // A touch at a point of m_touch's local space, as a press or as a drag.
    void TouchAt(ui::Vec2 local, bool press);

    const Curves& careerdata() const { return careerdata_; }
    int curentMax() const { return curentMax_; }
    int Page() const;
    EventEditor::UI_AbilityPopup* View() const { return view_.get(); }
    DrawData* Canvas() const { return drawdata_.get(); }

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    void ClickConfirm() override;

  private:
    void OnTouchDown(ui::EventContext& ctx);
    void OnTouch(ui::EventContext& ctx);
    void PageChange(ui::EventContext& ctx);
    void OnTab(ui::EventContext& ctx);
    void OnFast(ui::EventContext& ctx);
    void OnLevelChange(ui::EventContext& ctx);
    void OnValueChange(ui::EventContext& ctx);
    std::vector<int>* CurrentList();
    int Level() const;
    void ShowLevelValue();

    std::shared_ptr<EventEditor::UI_AbilityPopup> view_;
    std::unique_ptr<DrawData> drawdata_;
    Curves careerdata_;
    int curentMax_ = 9999;
};
