#pragma once
// The scrolling part of a component whose overflow scrolls: content size,
// offset, view size, touch scrolling with a drag threshold, wheel, and
// scroll-to-view. A scroll that starts cancels the click of that touch.
#include "engine/Tweens.h"
#include "ui/Object.h"

namespace ui {

class ScrollPane {
  public:
    ScrollPane(Component* owner, ScrollType type);
    ~ScrollPane();

    ScrollType Type() const { return type_; }
    // From the children's bounds unless set; a list sets it from its rows.
    Vec2 ContentSize() const { return content_; }
    void SetContentSize(float w, float h);
    Vec2 ViewSize() const;
    float PosX() const { return x_; }
    float PosY() const { return y_; }
    void SetPos(float x, float y, bool animated = false);
    void SetPosX(float x, bool animated = false) { SetPos(x, y_, animated); }
    void SetPosY(float y, bool animated = false) { SetPos(x_, y, animated); }
    float PercY() const;
    void SetPercY(float p, bool animated = false);
    void ScrollTop(bool animated = false) { SetPos(x_, 0, animated); }
    void ScrollBottom(bool animated = false) { SetPos(x_, MaxY(), animated); }
    float MaxX() const;
    float MaxY() const;
    // Scrolls the least distance that shows the rectangle (content space);
    // with setFirst it goes to the top (or left) of the view.
    void ScrollToView(const Rect& r, bool animated = false, bool setFirst = false);
    void ScrollToView(Object* child, bool animated = false, bool setFirst = false);
    bool IsChildInView(Object* child) const;

    // Touch scrolling on or off.
    bool touchEffect = true;
    bool mouseWheelEnabled = true;
    // A quick release keeps the content gliding.
    bool inertia = true;
    float wheelStep = 60;
    // Whether the finger is scrolling the content right now.
    bool IsDragged() const { return dragged_; }
    // Stops a scroll under way; the touch goes on as a plain touch.
    void CancelDragging();

    void OwnerSizeChanged();
    void UpdateContentFromChildren();

  private:
    void OnTouchBegin(EventContext& ctx);
    void OnTouchMove(EventContext& ctx);
    void OnTouchEnd(EventContext& ctx);
    void OnWheel(EventContext& ctx);
    void Apply(bool fire);
    void MoveTo(float x, float y);  // no animation, no kill

    Component* owner_;
    ScrollType type_;
    Vec2 content_;
    bool explicitContent_ = false;
    float x_ = 0, y_ = 0;
    bool touching_ = false, dragged_ = false;
    int touchId_ = -1;
    Vec2 beginTouch_, beginPos_;
    Vec2 lastTouch_;
    Vec2 velocity_;
    double lastMoveTime_ = 0;
    engine::TweenHandle anim_;
    engine::LifeToken life_;
};

}  // namespace ui
