/*
 * Turns a seconds source or a fixed step into scaled per-frame time, and separately serves a
 * calendar time that can be pinned under a mutex.
 */
#include "engine/Clock.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {
double SteadySeconds() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}
}  // namespace

double Clock::Now() const {
    return source_ ? source_() : SteadySeconds();
}

double Clock::RealTime() const {
    return Now();
}

void Clock::BeginFrame() {
    double step;
    if (fixed_) {
        step = *fixed_;
    } else {
        double now = Now();
        // The first real frame has no predecessor and steps 0, as does a source running backwards.
        // A gap of 0.25 counts as 0.1, or 0.05 at scale 0.5.
        step = last_ ? std::clamp(now - *last_, 0.0, kMaxFrameTime) : 0.0;
        last_ = now;
    }
    delta_ = step * scale_;
    time_ += delta_;
    ++frames_;
}

// The fixed step and the source survive a reset.
void Clock::Reset() {
    last_.reset();
    delta_ = 0;
    time_ = 0;
    scale_ = 1;
    frames_ = 0;
}

namespace {
std::mutex pinMutex;
std::optional<WallClock::TimePoint> pinned;
}  // namespace

WallClock::TimePoint WallClock::Now() {
    std::lock_guard lock(pinMutex);
    return pinned ? *pinned : std::chrono::system_clock::now();
}

void WallClock::Pin(std::optional<TimePoint> fixed) {
    std::lock_guard lock(pinMutex);
    pinned = fixed;
}

}  // namespace engine
