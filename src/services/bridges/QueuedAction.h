#pragma once
// Draining a main-thread queue one action a frame: the action is taken out
// under the queue's own lock and run outside it, so it may queue more work
// or take the lock itself.
#include <deque>
#include <functional>
#include <mutex>

// False when the queue was empty. An empty action counts as run; one that
// throws is logged and the drain goes on next frame.
bool RunOneQueued(std::mutex& lock, std::deque<std::function<void()>>& queue);
