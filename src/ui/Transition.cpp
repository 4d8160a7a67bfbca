/*
 * Plays a timeline by turning each pass of it into tweens on the UI's shared tween set. Start
 * resets the play state and StartCycle gives the items their delays, with one extra tween marking
 * the end of the pass. As the tweens run, their setters reach the target objects through
 * ApplyTween or ApplyInstant, and the end marker calls CycleDone, which schedules another pass or
 * finishes. The setters refer to items by index, so the item list has to stay as it is while a
 * pass runs.
 */
#include "ui/Transition.h"

#include <algorithm>
#include <cmath>

#include "ui/Root.h"

namespace ui {

namespace {
// Tells the tween how many of its four channels to move; the default covers the actions that set
// an x and y pair.
int Components(TransitionAction a) {
    switch (a) {
        case TransitionAction::Alpha:
        case TransitionAction::Rotation:
            return 1;
        case TransitionAction::Color:
            return 4;
        default:
            return 2;
    }
}

// Colour channels travel as floats on the 0 to 255 scale and are rounded back in ApplyTween. Other
// actions copy all four floats, though Components limits how many are tweened.
engine::TweenValue Pack(TransitionAction a, const TransitionValue& v) {
    engine::TweenValue t;
    if (a == TransitionAction::Color) {
        t[0] = v.color.r, t[1] = v.color.g, t[2] = v.color.b, t[3] = v.color.a;
    } else {
        for (int i = 0; i < 4; ++i) t[i] = v.f[i];
    }
    return t;
}

// A shake that isn't flagged as a tween keeps its time in the second float of its start value;
// other instant items take no time.
float Length(const TransitionItem& i) {
    return i.tween ? i.duration : i.action == TransitionAction::Shake ? i.start.f[1] : 0;
}
}  // namespace

Transition::Transition(Component* owner, std::string name)
    : owner_(owner), name_(std::move(name)) {}

Transition::~Transition() {
    life_.End();
    KillAll(false);
}

void Transition::AddItem(TransitionItem item) {
    items_.push_back(std::move(item));
    // The stable sort keeps items with equal times in the order they were added, so of two that
    // set the same property the later one wins.
    std::stable_sort(items_.begin(), items_.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
}

float Transition::TotalDuration() const {
    float d = 0;
    // The latest end counts, not the last start: an item at 0 lasting 2 and one at 1.5 lasting 0.2
    // give 2. The result ignores the time scale.
    for (auto& i : items_) d = std::max(d, i.time + Length(i));
    return d;
}

Object* Transition::TargetOf(const TransitionItem& item) const {
    // The child is looked up by name at every application, and callers skip the item when there is
    // no such child.
    if (item.target.empty()) return owner_;
    return owner_->GetChild(item.target);
}

void Transition::Play(std::function<void()> onComplete, int times, float delay) {
    Start(std::move(onComplete), times, delay, false);
}

void Transition::PlayReverse(std::function<void()> onComplete, int times, float delay) {
    Start(std::move(onComplete), times, delay, true);
}

void Transition::Start(std::function<void()> onComplete, int times, float delay, bool reversed) {
    // Playing again first brings the running pass to its final values, and the callback of that
    // earlier play is dropped without running.
    if (playing_) Stop(true, false);
    onComplete_ = std::move(onComplete);
    // Zero counts as one pass. A negative count never reaches zero in CycleDone, so it loops until
    // stopped.
    times_ = times == 0 ? 1 : times;
    reversed_ = reversed;
    playing_ = true;
    StartCycle(delay);
}

void Transition::StartCycle(float delay) {
    KillAll(false);
    float total = TotalDuration();
    // A scale of zero or less plays at normal speed, which also keeps the divisions below valid.
    // It is read once per pass, so a change made during a loop shows from the next pass.
    float scale = timeScale_ > 0 ? timeScale_ : 1;
    shakeOrigins_.assign(items_.size(), Vec2{});
    shakeStarted_.assign(items_.size(), 0);
    engine::Tweens& tw = UiTweens();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const TransitionItem& it = items_[i];
        // Reversed, the timeline runs from its end: an item starts where it ended.
        float at = reversed_ ? total - (it.time + Length(it)) : it.time;
        // The scale shortens the delay too. With a total of 3, an item at 1 lasting 0.5 starts at
        // 1.5 when reversed; a delay of 1 at scale 2 then makes it wait 1.25 seconds.
        double wait = (delay + at) / scale;
        engine::TweenTarget target(this, life_);
        if (it.tween) {
            engine::TweenValue from = Pack(it.action, reversed_ ? it.end : it.start);
            engine::TweenValue to = Pack(it.action, reversed_ ? it.start : it.end);
            if (wait <= 0) ApplyTween(it, from);  // the first frame already shows the start
            handles_.push_back(
                tw.To(
                      engine::TweenKind::Value, target, Components(it.action),
                      [from] { return from; },
                      [this, i](const engine::TweenValue& t) { ApplyTween(items_[i], t); }, to,
                      it.duration / scale)
                    .From(from)
                    .SetEase(it.ease)
                    .SetDelay(wait));
        } else if (it.action == TransitionAction::Shake) {
            // A shake tweens a plain progress value from 0 to 1, and the setter works out the
            // offset from it.
            engine::TweenValue zero, one;
            one[0] = 1;
            handles_.push_back(tw.To(
                                     engine::TweenKind::Value, target, 1, [zero] { return zero; },
                                     [this, i](const engine::TweenValue& t) {
                                         const TransitionItem& s = items_[i];
                                         Object* o = TargetOf(s);
                                         if (!o) return;
                                         // The origin is read when the shake first runs, not when
                                         // it is scheduled, so moves made earlier in the timeline
                                         // are kept.
                                         if (!shakeStarted_[i])
                                             shakeOrigins_[i] = o->XY(), shakeStarted_[i] = 1;
                                         Vec2 origin = shakeOrigins_[i];
                                         // The last step puts the object back exactly on its
                                         // origin, so repeated shakes don't make it drift.
                                         if (t[0] >= 1) {
                                             o->SetXY(origin.x, origin.y);
                                             return;
                                         }
                                         // The swing fades linearly: an amplitude of 8 is down to
                                         // 6 at progress 0.25. The differing sine and cosine rates
                                         // keep the path from being a circle.
                                         float amp = s.start.f[0] * (1 - t[0]), ang = t[0] * 97.f;
                                         o->SetXY(origin.x + std::sin(ang) * amp,
                                                  origin.y + std::cos(ang * 1.3f) * amp);
                                     },
                                     one, it.start.f[1] / scale)
                                   .From(zero)
                                   .SetEase(Ease::Linear)
                                   .SetDelay(wait));
        } else {
            // An item that is due now is set directly and leaves no handle behind, so stopping the
            // pass later doesn't apply it again.
            if (wait <= 0) {
                ApplyInstant(it);
                continue;
            }
            engine::TweenValue zero, one;
            one[0] = 1;
            handles_.push_back(tw.To(
                                     engine::TweenKind::Value, target, 1, [zero] { return zero; },
                                     [this, i](const engine::TweenValue& t) {
                                         // Only the end value triggers the set; a call with the
                                         // starting 0 must not apply the item early.
                                         if (t[0] >= 1) ApplyInstant(items_[i]);
                                     },
                                     one, 0)
                                   .From(zero)
                                   .SetDelay(wait));
        }
    }
    // The end of the pass: loop, or complete.
    engine::TweenValue zero, one;
    one[0] = 1;
    // This tween changes nothing and exists for its completion call. It is scheduled even when
    // there are no items, so an empty transition still completes.
    handles_.push_back(tw.To(
                             engine::TweenKind::Value, engine::TweenTarget(this, life_), 1,
                             [zero] { return zero; }, [](const engine::TweenValue&) {}, one, 0)
                           .From(zero)
                           .SetDelay((delay + total) / scale)
                           .OnComplete([this] { CycleDone(); }));
}

void Transition::CycleDone() {
    if (!playing_) return;
    // With two passes, the first end leaves 1 and starts again, and the second leaves 0 and
    // finishes.
    if (times_ > 0 && --times_ == 0) {
        playing_ = false;
        handles_.clear();
        // The callback is moved out and the state cleared before the call, so it may call Play
        // again without its new callback being overwritten.
        auto cb = std::move(onComplete_);
        onComplete_ = nullptr;
        if (cb) cb();
        return;
    }
    // Made inside the tweens' update: the next pass starts moving in the next frame.
    StartCycle(0);
}

void Transition::KillAll(bool complete) {
    // The handles are taken out first, so anything run by a completing kill can't alter the list
    // being walked.
    auto handles = std::move(handles_);
    handles_.clear();
    // UiTweens() would create the tween set if there were none, which a mere kill should not do.
    if (!UiTweensAlive()) return;
    for (auto& h : handles) UiTweens().Kill(h, complete);
}

void Transition::ApplyTween(const TransitionItem& it, const engine::TweenValue& t) {
    Object* o = TargetOf(it);
    if (!o) return;
    // Rounds to the nearest step and clamps, since an ease may overshoot: 127.5 gives 128, 260
    // gives 255 and -3 gives 0.
    auto byte = [](float f) { return std::uint8_t(std::clamp(f + 0.5f, 0.f, 255.f)); };
    switch (it.action) {
        case TransitionAction::XY:
            o->SetXY(t[0], t[1]);
            break;
        case TransitionAction::Size:
            o->SetSize(t[0], t[1]);
            break;
        case TransitionAction::Scale:
            o->SetScale(t[0], t[1]);
            break;
        case TransitionAction::Pivot:
            o->SetPivot(t[0], t[1], o->PivotAsAnchor());
            break;
        case TransitionAction::Alpha:
            o->SetAlpha(t[0]);
            break;
        case TransitionAction::Rotation:
            o->SetRotation(t[0]);
            break;
        case TransitionAction::Color:
            o->SetColor({byte(t[0]), byte(t[1]), byte(t[2]), byte(t[3])});
            break;
        default:
            ApplyInstant(it);
            break;
    }
}

void Transition::ApplyInstant(const TransitionItem& it) {
    Object* o = TargetOf(it);
    if (!o) return;
    // Instant items have a single value, so a reversed pass sets `start` as well.
    const TransitionValue& v = it.start;
    switch (it.action) {
        case TransitionAction::XY:
            o->SetXY(v.f[0], v.f[1]);
            break;
        case TransitionAction::Size:
            o->SetSize(v.f[0], v.f[1]);
            break;
        case TransitionAction::Scale:
            o->SetScale(v.f[0], v.f[1]);
            break;
        case TransitionAction::Pivot:
            o->SetPivot(v.f[0], v.f[1], o->PivotAsAnchor());
            break;
        case TransitionAction::Alpha:
            o->SetAlpha(v.f[0]);
            break;
        case TransitionAction::Rotation:
            o->SetRotation(v.f[0]);
            break;
        case TransitionAction::Color:
            o->SetColor(v.color);
            break;
        case TransitionAction::Visible:
            o->SetVisible(v.b);
            break;
        case TransitionAction::Text:
            o->SetText(v.s);
            break;
        case TransitionAction::Icon:
            o->SetIcon(v.s);
            break;
        case TransitionAction::Sound:
            // A hook replaces playback through the root. A first float of zero or less, as when it
            // was left unset, is passed on as 1.
            if (soundHook)
                soundHook(v.s, v.f[0] > 0 ? v.f[0] : 1);
            else if (Root::Exists())
                Root::Inst().PlaySound(v.s, v.f[0] > 0 ? v.f[0] : 1);
            break;
        // Shakes move their object from the tween made in StartCycle, so there is nothing to set
        // at once.
        case TransitionAction::Shake:
            break;
    }
}

void Transition::Stop(bool setToComplete, bool processCallback) {
    if (!playing_) return;
    playing_ = false;  // the end-of-pass callback sees this and does nothing
    // Handles are killed in timeline order, so where several items set one property the last one's
    // final value remains.
    KillAll(setToComplete);
    auto cb = std::move(onComplete_);
    onComplete_ = nullptr;
    if (processCallback && cb) cb();
}

}  // namespace ui
