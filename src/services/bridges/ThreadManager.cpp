/*
 * Keeps a process-wide queue of actions and runs them from an end-of-frame hook. The queue is
 * separate from the component, so AddChild works before one exists, but the hook that drains it is
 * added only in Awake. Destroying the component removes the hook and leaves waiting actions
 * queued.
 */
#include "services/bridges/ThreadManager.h"

#include <deque>
#include <mutex>

#include "services/bridges/QueuedAction.h"
#include "services/util/Utility.h"

namespace {

struct FuncQueue {
    std::mutex lock;
    std::deque<std::function<void()>> actions;
};

FuncQueue& Queue() {
    static FuncQueue queue;
    return queue;
}

engine::Ref<ThreadManager> inst;

}  // namespace

ThreadManager* ThreadManager::Inst() {
    if (ThreadManager* manager = inst.Get()) return manager;
    return Utility::GetSingleton<ThreadManager>("ThreadManager");
}

void ThreadManager::Awake() {
    inst = this;
    app_ = engine::App::Current();
    if (app_)
        hook_ = app_->AddHook(
            engine::Phase::EndOfFrame, [] { RunQueued(); }, 1, "thread-manager");
}

void ThreadManager::OnDestroy() {
    // When the app seen in Awake is no longer the current one, app_ is only compared and not
    // dereferenced.
    if (app_ && hook_ && engine::App::Current() == app_) app_->RemoveHook(hook_);
    hook_ = 0;
}

void ThreadManager::AddChild(std::function<void()> func) {
    auto& q = Queue();
    std::lock_guard lock(q.lock);
    q.actions.push_back(std::move(func));
}

bool ThreadManager::RunQueued() {
    auto& q = Queue();
    return RunOneQueued(q.lock, q.actions);
}

std::size_t ThreadManager::Queued() {
    auto& q = Queue();
    std::lock_guard lock(q.lock);
    return q.actions.size();
}

void ThreadManager::ResetForTests() {
    auto& q = Queue();
    std::lock_guard lock(q.lock);
    q.actions.clear();
}
