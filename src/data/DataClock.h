#pragma once
// The calendar time the data layer stamps things with (save labels, generated
// version and package names, the names of damaged files kept aside). The data
// layer links nothing of the engine, so start-up hands it the engine's wall
// clock; tests pin it.
#include <chrono>
#include <functional>
#include <string>

class DataClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    static TimePoint Now();
    // None puts back the system clock.
    static void SetSource(Source source);

    // The point as local time in a pattern of yyyy, yy, MM, dd, HH, mm and ss;
    // every other character stays as it is.
    static std::string FormatLocal(TimePoint point, const std::string& pattern);
    static std::string NowLocal(const std::string& pattern) { return FormatLocal(Now(), pattern); }
};
