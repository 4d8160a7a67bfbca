#pragma once
// One run of a command list: a stack of fragments over the list, the pending
// wait, the repeat flag and the run's own-event id. The event manager steps a run
// once per frame (DoEvent); a step executes commands until one makes the run
// wait, the HUD stops the world, or the list is exhausted.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/CommandBlocks.h"
#include "data/CommandModels.h"
#include "data/EventModels.h"

class EventManager;

// What a run is waiting for. Every wait is polled in one place (PollWait) at the
// run's next step; a step that polls executes no command, whether or not the wait
// ended then.
enum class WaitKind : std::uint8_t {
    None = 0,
    Box,         // a text box, choice or number input: the next poll ends it
    Frames,      // a budget of frame time in seconds
    Tap,         // a tap inside the map, stored into a variable
    Route,       // the target actor's route has finished
    CameraZoom,  // the camera no longer zooms
    CameraMove,  // the camera no longer moves
};
const char* WaitKindName(WaitKind kind);

struct RunWait {
    WaitKind kind = WaitKind::None;
    float budget = 0;   // Frames
    int variable = -1;  // Tap
    int mode = 0;       // Tap
    int actor = 0;      // Route: run id of the actor
};

class EventExecuteUpdate : public std::enable_shared_from_this<EventExecuteUpdate> {
  public:
    struct ExecuteFragment {
        int index = 0;
        int start = 0;
        int end = 0;
        bool loop = false;
        const CommandList* commandlist = nullptr;
        // The run's start condition; only the bottom fragment holds it.
        int TriggerSwitch = 0;
        int TriggerVarate = 0;
        int Value = 0;
        int TriggerInward = 0;
    };

    // Bounds of one step, so a loop without a wait or a common event that calls
    // itself goes on in the next frame instead of hanging the game.
    static constexpr int kStepLineBudget = 100000;
    static constexpr int kMaxDepth = 256;

    EventExecuteUpdate(const EventPageModel& page, bool loop, int id, int pi, EventManager* evm);
    EventExecuteUpdate(const CommandList& list, bool loop, int id, int pi, EventManager* evm,
                       int triggerSwitch, int triggerVarate, int value, int triggerInward);

    // One step: true while the run goes on, false when it has ended.
    bool DoEvent();
    // Asked when a parallel run has ended: true when it restarts from its start.
    bool Loop();

    bool iswait() const { return !executequeue.empty() && wait_.kind != WaitKind::None; }
    int oldid() const { return oldid_; }
    const RunWait& Wait() const { return wait_; }
    void SetWait(const RunWait& wait) { wait_ = wait; }
    void ClearWait() { wait_.kind = WaitKind::None; }
    const std::vector<ExecuteFragment>& Fragments() const { return executequeue; }
    // Pushes a fragment over lines [start, end) of a list; refused (false, logged
    // once) beyond the depth bound.
    bool Push(const CommandList& list, int start, int end, bool loop);
    // Ends the run in this step: every fragment but the bottom one goes, and the
    // bottom one is moved to its end.
    void StopAll();
    // Pops fragments up to and including the innermost loop body (all when none).
    void BreakLoop();
    // The fragment executing the current command (valid while a command runs).
    ExecuteFragment& Current() { return executequeue[static_cast<std::size_t>(cu_)]; }
    int CurrentDepth() const { return cu_; }
    ExecuteFragment* FragmentAt(int depth);
    // Keeps the list's owner alive as long as the run (a map change mid-step).
    void KeepAlive(std::shared_ptr<const void> owner);
    // The block structure of a list this run executes, gathered the first time it
    // is asked: block heads find their ends without scanning the list.
    const CommandBlocks::Index& Blocks(const CommandList& list);

    EventManager* evmanager = nullptr;
    int eventid = 0;
    int eventpage = 0;
    bool isloop = false;
    bool isRun = false;

  private:
    void PollWait();

    int oldid_ = 0;
    RunWait wait_;
    std::vector<ExecuteFragment> executequeue;
    ExecuteFragment bottom_;
    int cu_ = 0;
    std::shared_ptr<const void> keepMap_;
    std::shared_ptr<const void> keepCommons_;
    std::unordered_map<const CommandList*, std::unique_ptr<CommandBlocks::Index>> blocks_;
    bool budgetLogged_ = false;
    bool depthLogged_ = false;
};

using RunPtr = std::shared_ptr<EventExecuteUpdate>;
