/*
 * Runs per-frame state hooks and a message bus shared by all monitors. A monitor adds its callback
 * to the bus at start and takes it out on destruction, because the callback holds a bare this
 * pointer. Each update compares the shared state with the monitor's own last seen one and picks
 * the hook.
 */
#include "services/scenekit/BaseState.h"

#include <algorithm>

MessageEvent::Handle MessageEvent::Add(Callback fn) {
    Handle handle = next_.fetch_add(1);
    auto old = list_.load();
    std::shared_ptr<const List> fresh;
    do {
        auto grown = std::make_shared<List>(*old);
        // The callback is copied, not moved, because a failed swap repeats the loop and needs it
        // again.
        grown->push_back({handle, fn});
        fresh = std::move(grown);
    } while (!list_.compare_exchange_weak(old, fresh));
    return handle;
}

void MessageEvent::Remove(Handle handle) {
    auto old = list_.load();
    std::shared_ptr<const List> fresh;
    // A failed swap reloads old, so the search and the copy start afresh from the current list.
    do {
        auto it = std::find_if(old->begin(), old->end(),
                               [handle](const Entry& e) { return e.handle == handle; });
        if (it == old->end()) return;
        auto shrunk = std::make_shared<List>(*old);
        shrunk->erase(shrunk->begin() + (it - old->begin()));
        fresh = std::move(shrunk);
    } while (!list_.compare_exchange_weak(old, fresh));
}

void MessageEvent::Invoke(const MsgModel& model) const {
    // The snapshot keeps its entries alive, so callbacks may add or remove; one removed meanwhile
    // is still called in this round.
    auto list = list_.load();
    for (const Entry& e : *list) e.fn(model);
}

std::size_t MessageEvent::Count() const {
    return list_.load()->size();
}

void BaseState::Start() {
    registration_ = MessageReceive.Add([this](const MsgModel& m) { MyEvent(m); });
}

void BaseState::OnDestroy() {
    MessageReceive.Remove(registration_);
    // Handles start at 1, so 0 matches no entry and a repeated removal does nothing.
    registration_ = 0;
}

void BaseState::MonitorState() {
    if (preState == gameState) {
        switch (gameState) {
            case GameState::Ready:
                ReadyState();
                break;
            case GameState::Start:
                StartState();
                break;
            case GameState::Run:
                RunState();
                break;
            case GameState::Pause:
                PauseState();
                break;
            case GameState::Stop:
                StopState();
                break;
            case GameState::Wait:
                WaitStopState();
                break;
            default:
                break;
        }
    } else {
        // The frame that notices a change runs only ChangeState and AllState; the new state's own
        // hook starts on the next frame. With the initial values Ready and Start, a first frame
        // takes this branch.
        preState = gameState;
        ChangeState();
    }
    AllState();
}
