/*
 * Keeps a scroll offset for an owner component, inside the range its content and view sizes allow,
 * and moves it by finger, wheel or call. Requested moves go through SetPos, which stops a running
 * animation and then either starts a tween or calls MoveTo; size changes go through Apply instead.
 * kScroll is dispatched when the offset changes, kScrollEnd when an animation completes or a
 * finger scroll ends without a fling. A touch has to pass OnTouchBegin, then a threshold in
 * OnTouchMove, before OnTouchEnd can turn its speed into a glide.
 */
#include "ui/ScrollPane.h"

#include <algorithm>
#include <cmath>

#include "ui/Ease.h"
#include "ui/Root.h"

namespace ui {

// The owner must outlive the pane: the destructor calls it again to remove these same four
// listeners.
ScrollPane::ScrollPane(Component* owner, ScrollType type) : owner_(owner), type_(type) {
    owner_->AddListener(Events::kTouchBegin,
                        EventCallback::Method(this, &ScrollPane::OnTouchBegin));
    owner_->AddListener(Events::kTouchMove, EventCallback::Method(this, &ScrollPane::OnTouchMove));
    owner_->AddListener(Events::kTouchEnd, EventCallback::Method(this, &ScrollPane::OnTouchEnd));
    owner_->AddListener(Events::kMouseWheel, EventCallback::Method(this, &ScrollPane::OnWheel));
}

ScrollPane::~ScrollPane() {
    owner_->RemoveListener(Events::kTouchBegin,
                           EventCallback::Method(this, &ScrollPane::OnTouchBegin));
    owner_->RemoveListener(Events::kTouchMove,
                           EventCallback::Method(this, &ScrollPane::OnTouchMove));
    owner_->RemoveListener(Events::kTouchEnd, EventCallback::Method(this, &ScrollPane::OnTouchEnd));
    owner_->RemoveListener(Events::kMouseWheel, EventCallback::Method(this, &ScrollPane::OnWheel));
    life_.End();
    // The tween system may already be gone at shutdown, so it is asked for only while alive.
    if (UiTweensAlive()) UiTweens().Kill(anim_);
}

Vec2 ScrollPane::ViewSize() const {
    return {owner_->Width(), owner_->Height()};
}

void ScrollPane::SetContentSize(float w, float h) {
    // From here on UpdateContentFromChildren does nothing; no method clears the flag.
    explicitContent_ = true;
    content_ = {std::max(0.f, w), std::max(0.f, h)};
    Apply(true);
}

void ScrollPane::UpdateContentFromChildren() {
    if (explicitContent_) return;
    Rect b = owner_->ChildrenBounds();
    // Measured from the content origin, so the gap before the first child counts: bounds at x 20,
    // 100 wide, give 120.
    content_ = {std::max(0.f, b.x + b.width), std::max(0.f, b.y + b.height)};
    Apply(true);
}

void ScrollPane::OwnerSizeChanged() {
    Apply(true);
}

float ScrollPane::MaxX() const {
    // Content 500 wide in a view of 300 scrolls by 200. Smaller content gives 0, which keeps the
    // clamps' upper bound from falling below the lower.
    return std::max(0.f, content_.x - owner_->Width());
}
float ScrollPane::MaxY() const {
    return std::max(0.f, content_.y - owner_->Height());
}

float ScrollPane::PercY() const {
    return MaxY() > 0 ? y_ / MaxY() : 0;
}
void ScrollPane::SetPercY(float p, bool animated) {
    SetPos(x_, std::clamp(p, 0.f, 1.f) * MaxY(), animated);
}

void ScrollPane::SetPos(float x, float y, bool animated) {
    if (type_ == ScrollType::Vertical) x = 0;
    if (type_ == ScrollType::Horizontal) y = 0;
    x = std::clamp(x, 0.f, MaxX());
    y = std::clamp(y, 0.f, MaxY());
    // Killed on both paths, or an older animation would go on writing over the new position.
    UiTweens().Kill(anim_);
    if (animated) {
        engine::TweenValue from, to;
        from[0] = x_, from[1] = y_, to[0] = x, to[1] = y;
        // The setter calls MoveTo because SetPos would kill the very tween that is running it.
        // MoveTo also clamps each step again, as the content may shrink meanwhile.
        anim_ = UiTweens()
                    .To(
                        engine::TweenKind::Value, engine::TweenTarget(this, life_), 2,
                        [this] {
                            engine::TweenValue v;
                            v[0] = x_, v[1] = y_;
                            return v;
                        },
                        [this](const engine::TweenValue& v) { MoveTo(v[0], v[1]); }, to, 0.3)
                    .From(from)
                    .SetEase(Ease::OutQuad)
                    .OnComplete([this] { owner_->DispatchEvent(Events::kScrollEnd); });
        return;
    }
    MoveTo(x, y);
}

void ScrollPane::MoveTo(float x, float y) {
    x = std::clamp(x, 0.f, MaxX());
    y = std::clamp(y, 0.f, MaxY());
    // An unchanged offset stays silent, so pushing against an edge sends no kScroll.
    if (x == x_ && y == y_) return;
    x_ = x, y_ = y;
    owner_->DispatchEvent(Events::kScroll);
}

// Pulls the offset back in after a size change: at 200 with a new maximum of 150 it becomes 150. A
// running animation is left alone.
void ScrollPane::Apply(bool fire) {
    float nx = std::clamp(x_, 0.f, MaxX()), ny = std::clamp(y_, 0.f, MaxY());
    if (nx != x_ || ny != y_) {
        x_ = nx, y_ = ny;
        if (fire) owner_->DispatchEvent(Events::kScroll);
    }
}

// With a view 100 tall at y 50, a rectangle at 180 of height 40 ends at 220, past 150, so y
// becomes 120. Results outside the range are left to SetPos to clamp.
void ScrollPane::ScrollToView(const Rect& r, bool animated, bool setFirst) {
    float x = x_, y = y_;
    Vec2 v = ViewSize();
    if (type_ != ScrollType::Horizontal) {
        if (setFirst || r.y < y)
            y = r.y;
        else if (r.y + r.height > y + v.y)
            y = r.y + r.height - v.y;
    }
    if (type_ != ScrollType::Vertical) {
        if (setFirst || r.x < x)
            x = r.x;
        else if (r.x + r.width > x + v.x)
            x = r.x + r.width - v.x;
    }
    SetPos(x, y, animated);
}

void ScrollPane::ScrollToView(Object* child, bool animated, bool setFirst) {
    // Only a direct child has its position in the owner's content space.
    if (!child || child->Parent() != owner_) return;
    ScrollToView(Rect{child->X(), child->Y(), child->Width(), child->Height()}, animated, setFirst);
}

bool ScrollPane::IsChildInView(Object* child) const {
    Rect view{x_, y_, owner_->Width(), owner_->Height()};
    Rect r{child->X(), child->Y(), child->Width(), child->Height()};
    return !view.Intersect(r).Empty();
}

void ScrollPane::CancelDragging() {
    // Further moves of this finger are ignored until a new touch begins; no kScrollEnd is sent.
    touching_ = false;
    dragged_ = false;
}

void ScrollPane::OnTouchBegin(EventContext& ctx) {
    if (!touchEffect || !ctx.HasInput()) return;
    touching_ = true;
    dragged_ = false;
    // A finger put down catches gliding content.
    UiTweens().Kill(anim_);
    touchId_ = ctx.Input().touchId;
    beginTouch_ = lastTouch_ = ctx.Input().position;
    beginPos_ = {x_, y_};
    velocity_ = {0, 0};
    lastMoveTime_ = Root::Exists() ? Root::Inst().Time() : 0;
    ctx.CaptureTouch();
}

void ScrollPane::OnTouchMove(EventContext& ctx) {
    if (!touching_ || !ctx.HasInput() || ctx.Input().touchId != touchId_) return;
    Vec2 p = ctx.Input().position;
    float s = owner_->GlobalTransform().a;  // root units per local unit on x
    if (s == 0) s = 1;
    // Finger distances become local units: at scale 2, a move of 30 scrolls 15.
    float dx = (p.x - beginTouch_.x) / s, dy = (p.y - beginTouch_.y) / s;
    if (!dragged_) {
        int threshold = Root::Exists() ? Root::Inst().DragThreshold() : 10;
        // Only an axis this type scrolls can start a drag, so a sideways swipe leaves a vertical
        // pane still.
        bool vertical = type_ != ScrollType::Horizontal && std::fabs(dy) >= threshold;
        bool horizontal = type_ != ScrollType::Vertical && std::fabs(dx) >= threshold;
        if (!vertical && !horizontal) return;
        if (Root::Exists() && Root::Inst().DraggingObject()) return;  // a drag has the finger
        dragged_ = true;
        // Past the threshold this touch is a scroll, never a click.
        if (Root::Exists()) Root::Inst().CancelClick(touchId_);
        // Scrolling starts from here, so the content doesn't jump by the distance spent reaching
        // the threshold.
        beginTouch_ = p;
        beginPos_ = {x_, y_};
        dx = dy = 0;
    } else if (Root::Exists() && Root::Inst().DraggingObject()) {
        // Something began dragging with this finger mid-scroll (a list's scroll
        // handler picking up a row): the finger is the drag's now.
        CancelDragging();
        velocity_ = {};
        return;
    }
    // Taken from the start of the drag rather than step by step, so clamping at an edge adds no
    // drift. Content follows the finger: from 100, a dy of -30 gives 130.
    SetPos(beginPos_.x - dx, beginPos_.y - dy);
    // The finger's speed over the last moves, for the fling after release.
    double now = Root::Exists() ? Root::Inst().Time() : 0;
    double dt = now - lastMoveTime_;
    // Moves with the same timestamp are skipped, and lastTouch_ stays put, so the next sample
    // covers their distance too.
    if (dt > 0) {
        Vec2 v{float((lastTouch_.x - p.x) / s / dt), float((lastTouch_.y - p.y) / s / dt)};
        // Newer speed weighs more: from rest, two samples of 1000 give 700, then 910.
        velocity_ = {velocity_.x * 0.3f + v.x * 0.7f, velocity_.y * 0.3f + v.y * 0.7f};
        lastMoveTime_ = now;
        lastTouch_ = p;
    }
}

void ScrollPane::OnTouchEnd(EventContext& ctx) {
    if (!touching_ || !ctx.HasInput() || ctx.Input().touchId != touchId_) return;
    touching_ = false;
    if (!dragged_) return;
    dragged_ = false;
    // Velocity changes only on moves, so a finger held still before release would otherwise fling
    // with an old speed.
    double idle = (Root::Exists() ? Root::Inst().Time() : 0) - lastMoveTime_;
    float speed = std::hypot(velocity_.x, velocity_.y);
    if (inertia && idle < 0.1 && speed > 200) {
        // A fling: glide on for about a third of a second's travel, slowing down.
        SetPos(x_ + velocity_.x * 0.3f, y_ + velocity_.y * 0.3f, true);
        return;  // the glide's end reports the scroll end
    }
    owner_->DispatchEvent(Events::kScrollEnd);
}

void ScrollPane::OnWheel(EventContext& ctx) {
    if (!mouseWheelEnabled || !ctx.HasInput()) return;
    float d = ctx.Input().wheelDelta * wheelStep;
    if (type_ == ScrollType::Horizontal)
        SetPos(x_ + d, y_);
    else
        SetPos(x_, y_ + d);
    // Stopped even at the end of the range, where the offset didn't change.
    ctx.StopPropagation();
}

}  // namespace ui
