/*
 * Executes command lists line by line on a stack of fragments, each a range of lines with its own
 * position. The constructor lays the bottom fragment over the whole list; DoEvent then either
 * polls the pending wait or hands the top fragment's lines to CommandTable. Commands steer the run
 * by changing the stack (Push, StopAll, BreakLoop) or by setting a wait, which ends the step. When
 * the stack is empty DoEvent returns false, and Loop may rebuild it from the saved bottom
 * fragment. Fragments point into lists they do not own, so whoever supplies a list must also pass
 * its owner to KeepAlive.
 */
#include "runtime/interpreter/EventExecuteUpdate.h"

#include "engine/Log.h"
#include "runtime/events/EventManager.h"
#include "runtime/interpreter/CommandTable.h"

const char* WaitKindName(WaitKind kind) {
    switch (kind) {
        case WaitKind::None:
            return "none";
        case WaitKind::Box:
            return "box";
        case WaitKind::Frames:
            return "frames";
        case WaitKind::Tap:
            return "tap";
        case WaitKind::Route:
            return "route";
        case WaitKind::CameraZoom:
            return "camera-zoom";
        case WaitKind::CameraMove:
            return "camera-move";
    }
    // Reached only by a value outside the enumerators.
    return "none";
}

EventExecuteUpdate::EventExecuteUpdate(const EventPageModel& page, bool loop, int id, int pi,
                                       EventManager* evm)
    : EventExecuteUpdate(page.CommandList, loop, id, pi, evm, page.TriggerSwitch,
                         page.TriggerVarate, page.Value, page.TriggerInward) {}

EventExecuteUpdate::EventExecuteUpdate(const CommandList& list, bool loop, int id, int pi,
                                       EventManager* evm, int triggerSwitch, int triggerVarate,
                                       int value, int triggerInward)
    : evmanager(evm), eventid(id), eventpage(pi), isloop(loop), oldid_(id) {
    executequeue.reserve(8);
    ExecuteFragment bottom;
    bottom.end = static_cast<int>(list.size());
    bottom.commandlist = &list;
    bottom.TriggerSwitch = triggerSwitch;
    bottom.TriggerVarate = triggerVarate;
    bottom.Value = value;
    bottom.TriggerInward = triggerInward;
    executequeue.push_back(bottom);
    // DoEvent pops the bottom fragment when the list ends, so Loop needs this copy for the start
    // condition and the range.
    bottom_ = bottom;
}

// The first owner stays until the run is destroyed; each later call replaces the second one.
void EventExecuteUpdate::KeepAlive(std::shared_ptr<const void> owner) {
    if (!keepMap_)
        keepMap_ = std::move(owner);
    else
        keepCommons_ = std::move(owner);
}

// Cached by the list's address for the life of the run, so a list must not change while a run
// executes it.
const CommandBlocks::Index& EventExecuteUpdate::Blocks(const CommandList& list) {
    auto& index = blocks_[&list];
    if (!index) index = std::make_unique<CommandBlocks::Index>(list);
    return *index;
}

// Ask again after anything that may push or pop: the pointer leads into a vector that can move.
EventExecuteUpdate::ExecuteFragment* EventExecuteUpdate::FragmentAt(int depth) {
    if (depth < 0 || depth >= static_cast<int>(executequeue.size())) return nullptr;
    return &executequeue[static_cast<std::size_t>(depth)];
}

// May reallocate the stack, so a caller must finish writing through its fragment reference first.
// An empty range is harmless even with loop set, because DoEvent pops it before executing a line.
bool EventExecuteUpdate::Push(const CommandList& list, int start, int end, bool loop) {
    if (static_cast<int>(executequeue.size()) >= kMaxDepth) {
        if (!depthLogged_) {
            engine::Log::Warn(
                "a command run nests too deep (a common event calling itself?); "
                "the call is skipped");
            depthLogged_ = true;
        }
        return false;
    }
    ExecuteFragment fragment;
    fragment.index = fragment.start = start;
    fragment.end = end;
    fragment.loop = loop;
    fragment.commandlist = &list;
    executequeue.push_back(fragment);
    return true;
}

void EventExecuteUpdate::StopAll() {
    if (executequeue.empty()) return;
    executequeue.resize(1);
    executequeue[0].index = executequeue[0].end;
    // DoEvent still advances this fragment after the command; with loop set it would wrap back to
    // the start instead of ending.
    executequeue[0].loop = false;
}

// With a list, a loop body and a branch on the stack, the branch and the body go and the list
// continues behind the loop's end line.
void EventExecuteUpdate::BreakLoop() {
    while (!executequeue.empty()) {
        const bool wasLoop = executequeue.back().loop;
        executequeue.pop_back();
        if (wasLoop) return;
    }
}

void EventExecuteUpdate::PollWait() {
    EventManager& evm = *evmanager;
    switch (wait_.kind) {
        case WaitKind::None:
            return;
        case WaitKind::Box:
            break;
        case WaitKind::Frames:
            // At 0.02 s a frame, a budget of 0.06 falls to 0.04, 0.02 and about 0, so the third
            // poll ends the wait.
            wait_.budget -= evm.FrameTime();
            // Sums of frame times carry rounding: a budget of n frames ends at the n-th poll.
            if (wait_.budget > evm.FrameTime() * 1e-3f) return;
            break;
        case WaitKind::Tap: {
            const auto tap = evm.Hud().TapThisFrame();
            if (!tap || !evm.mapdata) return;
            const int x = static_cast<int>(tap->x);
            const int y = static_cast<int>(-tap->y);
            const MapInfoModel& map = *evm.mapdata;
            // The signs are tested on the raw values because the casts cut toward zero: -0.5 would
            // pass as tile 0. Map rows run toward negative y. A tap at (3.7, -2.2) on a map 20
            // wide gives x 3 and y 2, stored as 43 in mode 0. An invalid variable stores nothing,
            // but the wait still ends.
            if (tap->x < 0 || -tap->y < 0 || x >= map.Width || y >= map.Height) return;
            if (int* variable = evm.Variable(wait_.variable)) {
                *variable = wait_.mode == 0 ? x + y * map.Width : (wait_.mode == 1 ? x : y);
                evm.NoteUncheckedChange();
            }
            break;
        }
        case WaitKind::Route: {
            const MapActor* actor = evm.Actor(wait_.actor);
            // An actor that no longer exists counts as finished, otherwise the run would wait
            // forever.
            if (actor && actor->RouteRunning()) return;
            break;
        }
        case WaitKind::CameraZoom:
            if (evm.Ports().camera && evm.Ports().camera->Zooming()) return;
            break;
        case WaitKind::CameraMove:
            if (evm.Ports().camera && evm.Ports().camera->Moving()) return;
            break;
    }
    wait_.kind = WaitKind::None;
}

bool EventExecuteUpdate::DoEvent() {
    isRun = true;
    if (wait_.kind != WaitKind::None) {
        // A pending wait is polled once and the step ends there, ended or not.
        PollWait();
        return true;
    }
    // Held across the step: a command may end the last reference (a map change).
    RunPtr self = shared_from_this();
    int executed = 0;
    while (!executequeue.empty()) {
        // Current() relies on this depth, which stays that of the executing line even when the
        // command pushes.
        cu_ = static_cast<int>(executequeue.size()) - 1;
        ExecuteFragment& top = executequeue.back();
        if (top.index >= top.end) {
            executequeue.pop_back();
            continue;
        }
        if (++executed > kStepLineBudget) {
            if (!budgetLogged_) {
                engine::Log::Warn("a command run executed " + std::to_string(kStepLineBudget) +
                                  " lines without a wait; it goes on next frame");
                budgetLogged_ = true;
            }
            // The index has not moved, so the next step begins with this same line.
            return true;
        }
        const int depth = cu_;
        const CommandList& list = *top.commandlist;
        const CommandItemModel* item = list[static_cast<std::size_t>(top.index)].get();
        if (item) CommandTable::Execute(*this, *item);
        // The fragment may have gone or moved (a push reallocating, a stop).
        if (ExecuteFragment* cu = FragmentAt(depth)) {
            ++cu->index;
            if (cu->index >= cu->end && cu->loop) cu->index = cu->start;
        }
        if (wait_.kind != WaitKind::None || evmanager->Hud().RunState() < 2) return true;
    }
    isRun = false;
    return false;
}

bool EventExecuteUpdate::Loop() {
    if (!isloop) return false;
    // Tested with the current eventid, which a command may have changed since the run began.
    if (!evmanager->CheckEventCondition(bottom_.TriggerVarate, bottom_.Value, bottom_.TriggerSwitch,
                                        bottom_.TriggerInward, eventid))
        return false;
    executequeue.clear();
    ExecuteFragment again = bottom_;
    again.index = again.start;
    executequeue.push_back(again);
    wait_ = RunWait{};
    return true;
}
