#include "ui/Timers.h"

#include "ui/Ease.h"

#include <algorithm>

namespace ui {

namespace {
Timers* instance = nullptr;
}

Timers& Timers::Inst() {
    if (!instance) instance = new Timers();
    return *instance;
}

void Timers::Reset() {
    delete instance;
    instance = nullptr;
    ResetUiTweens();
}

namespace {
engine::Tweens* tweens = nullptr;
}

engine::Tweens& UiTweens() {
    if (!tweens) tweens = new engine::Tweens();
    return *tweens;
}

bool UiTweensAlive() {
    return tweens != nullptr;
}

void ResetUiTweens() {
    // Kept, only emptied: handles held by objects that outlive a reset stay stale
    // instead of naming a new tween in a reused slot.
    if (tweens) tweens->KillAll();
}

void Timers::Add(float interval, int repeat, TimerCallback cb, std::any param) {
    for (auto& e : entries_) {
        if (!e->removed && e->cb == cb) {
            e->interval = interval;
            e->repeat = repeat;
            e->param = std::move(param);
            return;
        }
    }
    // During Update the new timer is marked with this frame and skipped until the next.
    entries_.push_back(
        std::make_unique<Entry>(Entry{interval, repeat, 0.f, std::move(cb), std::move(param), false,
                                      updating_ ? frame_ : frame_ - 1}));
}

bool Timers::Exists(const TimerCallback& cb) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return !e->removed && e->cb == cb; });
}

void Timers::Remove(const TimerCallback& cb) {
    for (auto& e : entries_)
        if (e->cb == cb) e->removed = true;
    if (!updating_) std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

int Timers::Count() const {
    return int(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->removed; }));
}

void Timers::Update(float dt) {
    updating_ = true;
    dt_ = dt;
    std::size_t n = entries_.size();
    bool anyRemoved = false;
    for (std::size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (e->removed || e->frameAdded == frame_) {
            anyRemoved |= e->removed;
            continue;
        }
        e->elapsed += dt;
        if (e->interval > 0 && e->elapsed < e->interval) continue;
        if (e->interval > 0) {
            e->elapsed -= e->interval;
            if (e->elapsed > e->interval) e->elapsed = e->interval;  // a long frame fires once
        } else {
            e->elapsed = 0;
        }
        if (e->repeat > 0 && --e->repeat == 0) e->removed = true;
        anyRemoved |= e->removed;
        // The entry stays alive until the sweep below even when the callback removes it.
        e->cb(e->param);
    }
    for (std::size_t i = n; i < entries_.size() && !anyRemoved; ++i)
        anyRemoved = entries_[i]->removed;
    if (anyRemoved || n != entries_.size())
        std::erase_if(entries_, [](const auto& e) { return e->removed; });
    updating_ = false;
    ++frame_;
}

}  // namespace ui
