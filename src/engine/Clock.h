#pragma once
// Frame time for the whole program. Game logic reads only this clock, so a test
// can run a game frame by frame with a fixed step.
#include <chrono>
#include <functional>
#include <optional>

namespace engine {

class Clock {
  public:
    // Real frame times longer than this are cut, so a lag spike never moves the
    // game by more than one tenth of a second.
    static constexpr double kMaxFrameTime = 0.1;

    // Called once at the start of every frame.
    void BeginFrame();

    // A fixed frame time replaces the real one (tests, --fixed-dt). nullopt returns to real time.
    void SetFixedFrameTime(std::optional<double> seconds) { fixed_ = seconds; }
    std::optional<double> FixedFrameTime() const { return fixed_; }

    // Where real time comes from; tests inject their own to simulate a slow frame.
    using Source = std::function<double()>;
    void SetSource(Source source) { source_ = std::move(source); }

    double DeltaTime() const { return delta_; }
    double Time() const { return time_; }
    long long FrameCount() const { return frames_; }
    // Time scale: 0 stands the game still (the frame time reads 0).
    void SetTimeScale(double scale) { scale_ = scale; }
    double TimeScale() const { return scale_; }
    // Seconds since start, unscaled and uncapped (for throttles measured in real time).
    double RealTime() const;

    void Reset();

  private:
    double Now() const;

    Source source_;
    std::optional<double> fixed_;
    std::optional<double> last_;
    double delta_ = 0;
    double time_ = 0;
    double scale_ = 1;
    long long frames_ = 0;
};

// The calendar time of the program (save stamps, file names). Injectable for tests.
class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now();
    // Tests pin the calendar: every Now() returns this point until cleared.
    static void Pin(std::optional<TimePoint> fixed);
};

}  // namespace engine
