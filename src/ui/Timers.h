#pragma once
// The UI's timers: one-shot, repeating, per-frame and call-later callbacks,
// keyed by the identity of their callback (adding the same callback again
// replaces its timer). They run in the app's UI-timer phase; a timer added
// while the timers run first runs in the next frame.
#include <any>
#include <memory>
#include <vector>

#include "ui/Delegate.h"

namespace ui {

using TimerCallback = Delegate<const std::any&>;

class Timers {
  public:
    static Timers& Inst();
    static void Reset();  // tests: drops every timer

    // Runs `cb` every `interval` seconds, `repeat` times (0: until removed), with `param`.
    void Add(float interval, int repeat, TimerCallback cb, std::any param = {});
    void CallLater(TimerCallback cb, std::any param = {}) {
        Add(0, 1, std::move(cb), std::move(param));
    }
    void AddUpdate(TimerCallback cb, std::any param = {}) {
        Add(0, 0, std::move(cb), std::move(param));
    }
    bool Exists(const TimerCallback& cb) const;
    void Remove(const TimerCallback& cb);

    // One frame of `dt` seconds.
    void Update(float dt);
    int Count() const;
    // The frame time of the update running now (or the last one).
    float DeltaTime() const { return dt_; }

  private:
    struct Entry {
        float interval;
        int repeat;
        float elapsed;
        TimerCallback cb;
        std::any param;
        bool removed;
        std::uint64_t frameAdded;
    };
    // Entries stay where they are while callbacks add timers, so a callback runs
    // from its entry without being copied.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t frame_ = 0;
    bool updating_ = false;
    float dt_ = 0;
};

}  // namespace ui
