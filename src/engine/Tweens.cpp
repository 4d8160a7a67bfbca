/*
 * Animates values over time through getter and setter callbacks, shaped by easing curves. To fills
 * a slot from a reusable pool; Update takes it through its delay, reads the start value, writes
 * eased values, and at the end frees the slot before calling its completion. The kill methods end
 * tweens early through Finish or Release. A handle pairs a slot index with a generation, so an old
 * handle does not reach the slot's next user. Callbacks may add or kill tweens, so the generation
 * is checked again after a getter or setter before the slot is used further.
 */
#include "engine/Tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

float OutBounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

}  // namespace

// Maps progress, clamped to 0..1, onto a curve from 0 to 1. Back and elastic curves leave that
// range on the way, so a tween's value can pass its ends: InBack falls to about -0.1 near t =
// 0.42.
float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    constexpr float c4 = 2 * pi / 3, c5 = 2 * pi / 4.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // InOut curves join two halves at 0.5: here t = 0.25 gives 0.125, and t = 0.75 gives 1
            // - 0.25 / 2 = 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * std::pow(t, 4.f) : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Ease::InQuint:
            return std::pow(t, 5.f);
        case Ease::OutQuint:
            return 1 - std::pow(1 - t, 5.f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2;
        case Ease::InExpo:
            // The power alone gives 2^-10, about 0.001, at t = 0, so that end is set exactly.
            return t == 0 ? 0 : std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2
                            : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
        case Ease::InElastic:
            if (t == 0 || t == 1) return t;
            return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            if (t == 0 || t == 1) return t;
            return t < 0.5f
                       ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                       : std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5) / 2 + 1;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InBounce:
            // The Out bounce run backwards and upside down: t = 0 gives 1 - OutBounce(1) = 0.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

const char* TweenKindName(TweenKind kind) {
    switch (kind) {
        case TweenKind::Move:
            return "move";
        case TweenKind::Scale:
            return "scale";
        case TweenKind::Rotation:
            return "rotation";
        case TweenKind::Fade:
            return "fade";
        case TweenKind::Colour:
            return "colour";
        case TweenKind::Value:
            return "value";
    }
    return "?";
}

// Looks the slot up by handle, so on a tween already ended or killed the setting is ignored; the
// other builder steps do the same.
Tweens::Builder& Tweens::Builder::SetEase(Ease ease) {
    if (Slot* s = owner_.Find(handle_)) s->ease = ease;
    return *this;
}

Tweens::Builder& Tweens::Builder::SetDelay(double seconds) {
    // Replaces whatever delay is left. On a tween under way this pauses it, as Update leaves
    // elapsed alone while a delay runs.
    if (Slot* s = owner_.Find(handle_)) s->delay = std::max(0.0, seconds);
    return *this;
}

Tweens::Builder& Tweens::Builder::OnComplete(std::function<void()> fn) {
    if (Slot* s = owner_.Find(handle_)) s->onComplete = std::move(fn);
    return *this;
}

Tweens::Builder& Tweens::Builder::From(const TweenValue& from) {
    if (Slot* s = owner_.Find(handle_)) {
        s->from = from;
        // Keeps Update and Finish from asking the getter for the start value.
        s->hasFrom = true;
    }
    return *this;
}

Tweens::Tweens() {
    free_.reserve(64);
}

// Only records the tween: neither getter nor setter runs here, so the target keeps its value until
// the delay is over or a kill completes the tween.
Tweens::Builder Tweens::To(TweenKind kind, TweenTarget target, int components, Getter getter,
                           Setter setter, const TweenValue& to, double duration) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        // Kills push slots back on the free list; keep that push allocation-free.
        if (free_.capacity() < slots_.size()) free_.reserve(slots_.size() * 2);
    }
    Slot& s = slots_[index];
    s.used = true;
    // A tween added by a callback inside Update waits for the next one; otherwise the running loop
    // would also advance it whenever its slot lay ahead.
    s.fresh = updating_;
    s.started = false;
    s.hasFrom = false;
    s.kind = kind;
    s.ease = kDefaultEase;
    s.components = std::clamp(components, 1, 4);
    s.delay = 0;
    s.duration = std::max(0.0, duration);
    s.elapsed = 0;
    s.target = std::move(target);
    s.from = {};
    s.to = to;
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    s.onComplete = nullptr;
    ++active_;
    return Builder(*this, TweenHandle(index, s.generation));
}

// Null for a null handle, an index out of range, a free slot, or a slot since reused under a new
// generation.
Tweens::Slot* Tweens::Find(TweenHandle h) {
    if (h.IsNull() || h.slot_ >= slots_.size()) return nullptr;
    Slot& s = slots_[h.slot_];
    return s.used && s.generation == h.generation_ ? &s : nullptr;
}

const Tweens::Slot* Tweens::Find(TweenHandle h) const {
    return const_cast<Tweens*>(this)->Find(h);
}

bool Tweens::IsActive(TweenHandle h) const {
    return Find(h) != nullptr;
}

// Frees the slot and hands the completion back instead of calling it, so the caller can run it
// last, when a tween started by that callback may already take this slot.
std::function<void()> Tweens::Release(std::uint32_t index) {
    Slot& s = slots_[index];
    s.used = false;
    s.fresh = false;
    // Makes existing handles to the slot stale; on overflow the count skips 0.
    if (++s.generation == 0) s.generation = 1;
    s.getter = nullptr;
    s.setter = nullptr;
    s.target = TweenTarget();
    std::function<void()> done = std::move(s.onComplete);
    s.onComplete = nullptr;
    free_.push_back(index);
    --active_;
    return done;
}

// From 10 to 20 with InQuad at progress 0.5, k is 0.25 and the setter gets 12.5. Components past
// s.components keep the start value.
void Tweens::Apply(Slot& s, float progress) {
    float k = EaseValue(s.ease, progress);
    TweenValue value = s.from;
    for (int i = 0; i < s.components; ++i) value[i] = s.from[i] + (s.to[i] - s.from[i]) * k;
    if (s.setter) s.setter(value);
}

// Completing jumps to the end value, frees the slot and then calls the completion. Without
// complete, or when a watched target is gone, the slot is just freed and its completion dropped.
void Tweens::Finish(std::uint32_t index, bool complete) {
    Slot& s = slots_[index];
    if (complete && !(s.target.watched && s.target.life.expired())) {
        std::uint32_t generation = s.generation;
        if (!s.started) {
            s.started = true;
            if (!s.hasFrom && s.getter) s.from = s.getter();
        }
        if (s.used && s.generation == generation) Apply(s, 1.0f);
        if (!s.used || s.generation != generation) return;  // the setter killed it
        auto done = Release(index);
        if (done) done();
        return;
    }
    Release(index);
}

bool Tweens::Kill(TweenHandle h, bool complete) {
    if (!Find(h)) return false;
    Finish(h.slot_, complete);
    return true;
}

int Tweens::KillTarget(const void* key, bool complete) {
    int n = 0;
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used && slots_[i].target.key == key) {
            Finish(i, complete);
            ++n;
        }
    return n;
}

int Tweens::KillTarget(const void* key, TweenKind kind, bool complete) {
    int n = 0;
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used && slots_[i].target.key == key && slots_[i].kind == kind) {
            Finish(i, complete);
            ++n;
        }
    return n;
}

// Setters do not run and completions are dropped, unlike a kill that completes.
void Tweens::KillAll() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used) Release(i);
}

// Tweens still waiting out their delay count too.
int Tweens::CountForTarget(const void* key) const {
    int n = 0;
    for (const auto& s : slots_) n += s.used && s.target.key == key;
    return n;
}

void Tweens::Update(double dt) {
    updating_ = true;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];  // a deque: stays valid while callbacks add tweens
        if (!s.used || s.fresh) continue;
        if (s.target.watched && s.target.life.expired()) {
            Release(i);  // the target is gone: nothing of it may be touched
            continue;
        }
        double step = dt;
        if (s.delay > 0) {
            // A delay of 0.04 with a dt of 0.1 leaves -0.06, so 0.06 of this frame goes to the
            // tween itself.
            s.delay -= step;
            if (s.delay > 0) continue;
            step = -s.delay;  // the part of the frame after the delay ended
            s.delay = 0;
        }
        std::uint32_t generation = s.generation;
        if (!s.started) {
            s.started = true;
            // Read once the delay is over, so the tween starts from where the target is now, not
            // where it was when To was called.
            if (!s.hasFrom && s.getter) s.from = s.getter();
            if (!s.used || s.generation != generation) continue;
        }
        s.elapsed += step;
        // A zero duration avoids the division and ends on its first step.
        float progress =
            s.duration <= 0 ? 1.0f : static_cast<float>(std::min(1.0, s.elapsed / s.duration));
        Apply(s, progress);
        if (!s.used || s.generation != generation) continue;  // killed by its own setter
        if (progress >= 1.0f) {
            auto done = Release(i);
            if (done) done();
        }
    }
    // Cleared only after the loop, as new tweens may sit in slots the loop had still to reach.
    for (auto& s : slots_) s.fresh = false;
    updating_ = false;
}

}  // namespace engine
