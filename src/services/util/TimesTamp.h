#pragma once
// Unix time stamps and Chinese duration texts. "Now" is the program's wall
// clock, which tests pin.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

class TimesTamp {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Unix seconds now, rounded to the nearest second (halves to even).
    static std::string GetTimeStamp();
    // Whole Unix seconds of a time, truncated toward zero; times beyond the
    // 32-bit range give its nearest end.
    static std::int32_t ConvertDateTimeInt(TimePoint time);
    // The time of a Unix stamp in decimal seconds; now for a text that does
    // not parse or a time outside the calendar.
    static TimePoint GetTime(std::string_view timeStamp);
    // GetTime as local "yyyy/MM/dd".
    static std::string GetTimeFormat(std::string_view timestamp);
    // A duration in days, hours, minutes and seconds ("1天1小时1分1秒"); type 0
    // shows seconds always, other types drop them from an hour on.
    static std::string parseTimeSeconds(std::int32_t t, int type);
    // Unix seconds now, counted from the calendar.
    static std::string xDateSeconds();
    // A date from seconds since 2000-01-01, by the old hand count.
    static TimePoint GetGMTDateTime(std::int64_t value);
};
