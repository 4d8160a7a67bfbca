#pragma once
// The enemy behaviour pop-up: edits one behaviour entry of an enemy (eight
// integers: kind, condition type, probability, time, then the condition's own
// values) with its kind, condition page, an HP threshold, a switch, or a
// rectangle of cells around the enemy picked on a 19 x 19 grid that the mini
// camera renders into a texture (the range view). One object serves one enemy
// page for its whole life; it is closed without being disposed and opened
// again for the next entry. Main thread only.
//
// Use by the enemy page:
//     behave_ = BehaveUIController::Create([this](const ScreenData& r) {
//         if (auto* entry = r.Get<BehaveUIController::Entry>()) ...;  // null: cancelled
//     });
//     behave_->Open(this, enemy.behave[i]);   // or BehaveUIController::NewEntry()
//     ...
//     behave_->Release();                     // at the page's disposal
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/RenderTarget.h"
#include "engine/SceneObject.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class MapGrid;

class BehaveUIController : public BaseController {
  public:
    using Entry = std::vector<int>;
    enum Condition { kAlways = 0, kHp = 1, kRange = 2, kSwitch = 3 };
    static constexpr int kEntrySize = 8;
    static constexpr int kGridSide = 19;
    // The mini camera's half height in cells while the range view shows.
    static constexpr float kRangeViewSize = 7;

    // The entry a new behaviour starts from.
    static Entry NewEntry() { return {0, 0, 10, 10, 0, 0, 0, 0}; }
    // Made once by the page; `handler` gets the edited Entry on confirmation
    // and nothing on every other close.
    static BehaveUIController* Create(Callback handler);
    // Opens the pop-up over `page` on a copy of `entry`.
    void Open(UState* page, Entry entry);

    // A cell of the grid as an offset from the enemy's cell, x right, y up.
    struct Cell {
        int x = 0, y = 0;
        friend bool operator==(Cell, Cell) = default;
    };
    // The cell under the point (u, v) of the range view (fractions, v upward)
    // whose width / height is `aspect`.
    static Cell CellAt(float u, float v, float aspect);
    // "l,b,w,h" of an entry's rectangle.
    static std::string RangeToString(const Entry& entry);

    bool RangeOpen() const;
    void OpenRange();
    void CloseRange();
    // A touch at a point of the range view's local space.
    void TouchAt(ui::Vec2 local, bool start);

    const Entry& model() const { return model_; }
    EventEditor::UI_BehavePop* View() const { return view_.get(); }
    MapGrid* Grid() const { return mapgrid_; }
    engine::SceneObject* Frame() const { return _selectBox.Get(); }
    const std::shared_ptr<engine::RenderTarget>& Texture() const { return rt_; }

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void ClickConfirm() override;
    void ClickFixBG() override;
    void ClickReturn() override;

  private:
    void OnTouchStart(ui::EventContext& ctx);
    void OnTouchMove(ui::EventContext& ctx);
    void OnSwitch(ui::EventContext& ctx);
    void OnRange(ui::EventContext& ctx);
    void PlaceFrame(int left, int right, int bottom, int top);
    Cell CellOf(ui::Vec2 local) const;
    int At(int position) const;

    std::shared_ptr<EventEditor::UI_BehavePop> view_;
    Entry model_;
    MapGrid* mapgrid_ = nullptr;
    engine::Ref<engine::SceneObject> gridObject_;
    engine::Ref<engine::SceneObject> _selectBox;
    int _seleX = 0, _seleY = 0, _lastX = 0, _lastY = 0;
    std::shared_ptr<engine::RenderTarget> rt_;
};
