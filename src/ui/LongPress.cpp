/*
 * Turns a touch that stays on one object into a delayed call. Arm puts four keyed listeners on the
 * object, and they share one Wait: a touch begin starts its timer, while a far enough move, the
 * end or leaving the stage stops it. The listeners own the Wait, and the Wait and the timer
 * callback hold only weak pointers back, so nothing here keeps the object alive.
 */
#include "ui/LongPress.h"

#include <cmath>
#include <memory>

#include "ui/Event.h"
#include "ui/Object.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace ui {

namespace {

// The listeners of every armed object carry this key, so arming again finds
// and replaces its own and nobody else's.
const char kKey = 0;
enum Tag : std::uintptr_t { kBegin = 1, kMove, kEnd, kRemoved };

struct Wait {
    std::weak_ptr<Object> target;
    float seconds = 0;
    std::function<void()> fire;
    std::function<void()> pressed;
    bool running = false;
    int touchId = -1;
    Vec2 downPos;
};

// Keyed by the wait's address, so Stop can build an equal callback to remove the one that was
// added.
TimerCallback WaitTimer(const std::shared_ptr<Wait>& wait) {
    std::weak_ptr<Wait> weak = wait;
    return TimerCallback::Keyed(wait.get(), 0, [weak](const std::any&) {
        auto w = weak.lock();
        if (!w || !w->running) return;
        // Cleared before fire runs, so a Stop made from inside it finds nothing to do.
        w->running = false;
        auto target = w->target.lock();
        if (!target || target->Disposed() || !target->OnStage()) return;
        if (w->fire) w->fire();
    });
}

void Stop(const std::shared_ptr<Wait>& wait) {
    if (!wait->running) return;
    wait->running = false;
    Timers::Inst().Remove(WaitTimer(wait));
}

}  // namespace

void LongPress::Disarm(Object& target) {
    // Removing a listener drops the wait it holds; its timer finds nothing to call.
    for (auto [type, tag] : {std::pair{Events::kTouchBegin, kBegin},
                             {Events::kTouchMove, kMove},
                             {Events::kTouchEnd, kEnd},
                             {Events::kRemovedFromStage, kRemoved}})
        target.RemoveListener(type, EventCallback::Keyed(&kKey, tag, [](EventContext&) {}));
}

void LongPress::Arm(Object& target, float seconds, std::function<void()> fire,
                    std::function<void()> pressed) {
    Disarm(target);
    auto wait = std::make_shared<Wait>();
    wait->target = target.weak_from_this();
    wait->seconds = seconds;
    wait->fire = std::move(fire);
    wait->pressed = std::move(pressed);

    target.AddListener(Events::kTouchBegin,
                       EventCallback::Keyed(&kKey, kBegin, [wait](EventContext& ctx) {
                           // Held, the move and the end come here even off the object.
                           ctx.CaptureTouch();
                           // A second finger restarts the wait instead of leaving two timers
                           // running.
                           Stop(wait);
                           if (wait->pressed) wait->pressed();
                           wait->running = true;
                           wait->touchId = ctx.Input().touchId;
                           wait->downPos = ctx.Input().position;
                           Timers::Inst().Add(wait->seconds, 1, WaitTimer(wait));
                       }));
    target.AddListener(
        Events::kTouchMove, EventCallback::Keyed(&kKey, kMove, [wait](EventContext& ctx) {
            if (!wait->running || !ctx.HasInput() || ctx.Input().touchId != wait->touchId) return;
            // With no root the threshold is 0, so any movement ends the wait. The axes are
            // compared separately: at a threshold of 10, a move of 9 by 9 keeps waiting and 11 by
            // 0 stops.
            const float threshold = Root::Exists() ? float(Root::Inst().DragThreshold()) : 0.f;
            if (std::fabs(ctx.Input().position.x - wait->downPos.x) > threshold ||
                std::fabs(ctx.Input().position.y - wait->downPos.y) > threshold)
                Stop(wait);
        }));
    target.AddListener(Events::kTouchEnd,
                       EventCallback::Keyed(&kKey, kEnd, [wait](EventContext& ctx) {
                           // An end from another finger is ignored; one without input stops the
                           // wait whichever finger began it.
                           if (ctx.HasInput() && ctx.Input().touchId != wait->touchId) return;
                           Stop(wait);
                       }));
    target.AddListener(
        Events::kRemovedFromStage,
        EventCallback::Keyed(&kKey, kRemoved, [wait](EventContext&) { Stop(wait); }));
}

}  // namespace ui
