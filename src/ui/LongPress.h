#pragma once
// A press held still on one object for a while: the lists' rows open their
// option menus this way. The wait ends without a call when the press ends,
// moves past the drag threshold, is cancelled, or the object leaves the stage
// (its screen was covered or closed) first, so a tap never turns into a long
// press after the fact.
#include <functional>

namespace ui {

class Object;

class LongPress {
  public:
    // Arms `target` for presses held `seconds`: each press on it calls
    // `pressed` (if any) and starts a new wait, and `fire` runs at most once
    // per press. Arming again replaces both calls (a reused list row); the
    // object's other listeners stay.
    static void Arm(Object& target, float seconds, std::function<void()> fire,
                    std::function<void()> pressed = {});
    // Takes the arming off `target`, with any wait it has running.
    static void Disarm(Object& target);
};

}  // namespace ui
