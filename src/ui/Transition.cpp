#include "ui/Transition.h"

#include <algorithm>
#include <cmath>

#include "ui/Root.h"

namespace ui {

Transition::Transition(Component* owner, std::string name)
    : owner_(owner), name_(std::move(name)) {}

Transition::~Transition() {
    Timers::Inst().Remove(TimerCallback::Method(this, &Transition::Tick));
}

void Transition::AddItem(TransitionItem item) {
    items_.push_back(std::move(item));
    std::stable_sort(items_.begin(), items_.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
}

float Transition::TotalDuration() const {
    float d = 0;
    for (auto& i : items_) {
        float len = i.tween ? i.duration : i.action == TransitionAction::Shake ? i.start.f[1] : 0;
        d = std::max(d, i.time + len);
    }
    return d;
}

Object* Transition::TargetOf(const TransitionItem& item) const {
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
    if (playing_) Stop(true, false);
    onComplete_ = std::move(onComplete);
    times_ = times == 0 ? 1 : times;
    delay_ = delay;
    reversed_ = reversed;
    elapsed_ = 0;
    playing_ = true;
    shakeOrigins_.assign(items_.size(), Vec2{});
    // The state at the start shows at once, so the first frame is not the old look.
    Evaluate(0, -1);
    Timers::Inst().AddUpdate(TimerCallback::Method(this, &Transition::Tick));
}

void Transition::Tick(const std::any&) {
    if (!playing_) return;
    float dt = Timers::Inst().DeltaTime() * timeScale_;
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > 0) return;
        dt = -delay_;
        delay_ = 0;
    }
    float total = TotalDuration();
    float prev = elapsed_;
    elapsed_ += dt;
    if (elapsed_ >= total) {
        Evaluate(total, prev);
        if (times_ > 0 && --times_ == 0) {
            playing_ = false;
            Timers::Inst().Remove(TimerCallback::Method(this, &Transition::Tick));
            auto cb = std::move(onComplete_);
            onComplete_ = nullptr;
            if (cb) cb();
            return;
        }
        elapsed_ = 0;
        Evaluate(0, -1);
        return;
    }
    Evaluate(elapsed_, prev);
}

void Transition::Evaluate(float t, float prevT) {
    float total = TotalDuration();
    // Reversed playback walks the timeline from the end, tweens running backward.
    float at = reversed_ ? total - t : t;
    float prevAt = prevT < 0 ? (reversed_ ? total + 1 : -1) : (reversed_ ? total - prevT : prevT);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const TransitionItem& it = items_[i];
        if (it.tween) {
            float local = (at - it.time) / std::max(1e-6f, it.duration);
            bool active = reversed_
                              ? (at <= it.time + it.duration || prevAt > it.time + it.duration)
                              : (at >= it.time);
            if (!active) continue;
            ApplyAt(it, std::clamp(local, 0.f, 1.f), true);
        } else {
            bool crossed = reversed_
                               ? (at <= it.time && prevAt > it.time) || (prevT < 0 && at <= it.time)
                               : (at >= it.time && prevAt < it.time);
            if (it.action == TransitionAction::Shake) {
                bool within = at >= it.time && at <= it.time + it.start.f[1];
                if (crossed || within)
                    ApplyAt(it, (at - it.time) / std::max(1e-6f, it.start.f[1]), crossed);
                continue;
            }
            if (crossed) ApplyAt(it, 1, true);
        }
    }
}

void Transition::ApplyAt(const TransitionItem& it, float u, bool fired) {
    Object* o = TargetOf(it);
    if (!o) return;
    float e = it.tween ? ui::Evaluate(it.ease, u) : 1;
    const TransitionValue& a = it.tween ? it.start : it.end;
    const TransitionValue& b = it.tween ? it.end : it.start;
    const TransitionValue& v = it.tween ? a : b;  // instant sets use start
    auto lerp = [e](float x, float y) { return x + (y - x) * e; };
    switch (it.action) {
        case TransitionAction::XY:
            if (it.tween)
                o->SetXY(lerp(a.f[0], b.f[0]), lerp(a.f[1], b.f[1]));
            else
                o->SetXY(v.f[0], v.f[1]);
            break;
        case TransitionAction::Size:
            if (it.tween)
                o->SetSize(lerp(a.f[0], b.f[0]), lerp(a.f[1], b.f[1]));
            else
                o->SetSize(v.f[0], v.f[1]);
            break;
        case TransitionAction::Scale:
            if (it.tween)
                o->SetScale(lerp(a.f[0], b.f[0]), lerp(a.f[1], b.f[1]));
            else
                o->SetScale(v.f[0], v.f[1]);
            break;
        case TransitionAction::Pivot:
            if (it.tween)
                o->SetPivot(lerp(a.f[0], b.f[0]), lerp(a.f[1], b.f[1]), o->PivotAsAnchor());
            else
                o->SetPivot(v.f[0], v.f[1], o->PivotAsAnchor());
            break;
        case TransitionAction::Alpha:
            o->SetAlpha(it.tween ? lerp(a.f[0], b.f[0]) : v.f[0]);
            break;
        case TransitionAction::Rotation:
            o->SetRotation(it.tween ? lerp(a.f[0], b.f[0]) : v.f[0]);
            break;
        case TransitionAction::Color:
            if (it.tween) {
                auto lc = [e](std::uint8_t x, std::uint8_t y) {
                    return std::uint8_t(x + (y - x) * e + 0.5f);
                };
                o->SetColor({lc(a.color.r, b.color.r), lc(a.color.g, b.color.g),
                             lc(a.color.b, b.color.b), lc(a.color.a, b.color.a)});
            } else {
                o->SetColor(v.color);
            }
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
            if (fired) {
                if (soundHook)
                    soundHook(v.s, v.f[0] > 0 ? v.f[0] : 1);
                else if (Root::Exists())
                    Root::Inst().PlaySound(v.s, v.f[0] > 0 ? v.f[0] : 1);
            }
            break;
        case TransitionAction::Shake: {
            std::size_t idx = std::size_t(&it - items_.data());
            if (fired && idx < shakeOrigins_.size()) shakeOrigins_[idx] = o->XY();
            Vec2 origin = idx < shakeOrigins_.size() ? shakeOrigins_[idx] : o->XY();
            if (u >= 1) {
                o->SetXY(origin.x, origin.y);
            } else {
                float amp = v.f[0] * (1 - u);
                float ang = u * 97.f;
                o->SetXY(origin.x + std::sin(ang) * amp, origin.y + std::cos(ang * 1.3f) * amp);
            }
            break;
        }
    }
}

void Transition::Stop(bool setToComplete, bool processCallback) {
    if (!playing_) return;
    playing_ = false;
    Timers::Inst().Remove(TimerCallback::Method(this, &Transition::Tick));
    if (setToComplete) {
        float total = TotalDuration();
        Evaluate(total, elapsed_);
    }
    auto cb = std::move(onComplete_);
    onComplete_ = nullptr;
    if (processCallback && cb) cb();
}

}  // namespace ui
