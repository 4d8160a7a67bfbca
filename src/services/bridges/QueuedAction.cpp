/*
 * Pops the oldest action and runs it on the calling thread, turning whatever it throws into a
 * warning.
 */
#include "services/bridges/QueuedAction.h"

#include <exception>
#include <string>

#include "engine/Log.h"

bool RunOneQueued(std::mutex& lock, std::deque<std::function<void()>>& queue) {
    std::function<void()> action;
    {
        std::lock_guard guard(lock);
        if (queue.empty()) return false;
        action = std::move(queue.front());
        queue.pop_front();
    }
    // Calling an empty std::function would throw bad_function_call and be logged as a failure.
    if (!action) return true;
    try {
        action();
    } catch (const std::exception& e) {
        engine::Log::Warn(std::string("queued action failed: ") + e.what());
    } catch (...) {
        engine::Log::Warn("queued action failed");
    }
    return true;
}
