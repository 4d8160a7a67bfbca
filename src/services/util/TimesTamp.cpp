/*
 * Converts between Unix seconds, clock time points and texts. What counts as now comes from
 * engine::WallClock. GetTime does the parsing and GetTimeFormat builds on it, so a text it rejects
 * is shown as today's date. DaysFromCivil and IsLeap do the calendar sums, and the methods keep no
 * state between calls.
 */
#include "services/util/TimesTamp.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "data/EventConst.h"
#include "engine/Clock.h"

namespace {

using namespace std::chrono;

// Counts days from 1970-01-01. Years are taken to begin in March, so a leap day falls at the end
// and 153 days per five months fits the month lengths; eras are the 400-year cycles of 146097
// days. 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 -
// 719468 is 0.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

std::string TimesTamp::GetTimeStamp() {
    auto now = engine::WallClock::Now();
    double seconds = duration<double>(now.time_since_epoch()).count();
    return std::to_string(static_cast<long long>(std::nearbyint(seconds)));
}

std::int32_t TimesTamp::ConvertDateTimeInt(TimePoint time) {
    auto s = duration_cast<seconds>(time.time_since_epoch()).count();  // truncates toward zero
    // Clamping comes before the cast, which would otherwise drop the high bits.
    if (s > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (s < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(s);
}

TimesTamp::TimePoint TimesTamp::GetTime(std::string_view timeStamp) {
    // The stamp followed by seven zeros is read as a count of 100 ns units.
    std::string units = std::string(timeStamp) + "0000000";
    // An empty stamp leaves just the zeros and so gives 1970, not now.
    std::size_t b = units.find_first_not_of(" \t\r\n");
    std::size_t e = units.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return engine::WallClock::Now();
    std::string_view digits(units.data() + b, e - b + 1);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return engine::WallClock::Now();
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return engine::WallClock::Now();
        // Tests for overflow before multiplying, since signed overflow is undefined.
        if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) {
            return engine::WallClock::Now();
        }
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    // The calendar ends with the years 1 and 9999, and the clock's own
    // duration (nanoseconds) holds only some 292 years either side of 1970.
    const std::int64_t secondsPerDay = 86400;
    const std::int64_t clockMax = duration_cast<seconds>(system_clock::duration::max()).count() - 1;
    const std::int64_t lo = std::max(DaysFromCivil(1, 1, 1) * secondsPerDay, -clockMax);
    const std::int64_t hi = std::min(DaysFromCivil(10000, 1, 1) * secondsPerDay, clockMax);
    std::int64_t s = value / 10000000;
    // Checked in seconds first, as the conversion to the clock's finer unit below could overflow.
    if (s < lo || s >= hi) return engine::WallClock::Now();
    return TimePoint(duration_cast<system_clock::duration>(nanoseconds(0)) +
                     duration_cast<system_clock::duration>(seconds(s)) +
                     duration_cast<system_clock::duration>(nanoseconds((value % 10000000) * 100)));
}

std::string TimesTamp::GetTimeFormat(std::string_view timestamp) {
    std::time_t t = system_clock::to_time_t(GetTime(timestamp));
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d", &local);
    return buf;
}

std::string TimesTamp::parseTimeSeconds(std::int32_t t, int type) {
    if (t < 0) t = 0;
    // 90061 seconds give 1 day, 25 % 24 = 1 hour, 1501 % 60 = 1 minute and 1 second. Units in
    // between are shown even when 0.
    const int d = t / 86400, h = t / 3600 % 24, m = t / 60 % 60, s = t % 60;
    auto n = [](int v) { return std::to_string(v); };
    const std::string& D = EventConst::Day;
    const std::string& H = EventConst::Hour;
    const std::string& M = EventConst::Minute;
    const std::string& S = EventConst::Sec;
    if (t >= 86400) return n(d) + D + n(h) + H + n(m) + M + (type == 0 ? n(s) + S : "");
    if (t >= 3600) return n(h) + H + n(m) + M + (type == 0 ? n(s) + S : "");
    if (t >= 60) return n(m) + M + n(s) + S;
    return n(t) + S;
}

std::string TimesTamp::xDateSeconds() {
    std::time_t now = system_clock::to_time_t(engine::WallClock::Now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int year = utc.tm_year + 1900;
    std::int64_t days = kDaysBefore[utc.tm_mon] + (utc.tm_mday - 1);
    // The table holds common years, so from March on a leap year adds its extra day: 2024-03-01 is
    // 59 + 0 + 1 = 60 days in.
    if (utc.tm_mon > 1 && IsLeap(year)) ++days;
    for (int y = 1970; y < year; ++y) days += IsLeap(y) ? 366 : 365;
    std::int64_t total = days * 86400 + utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec;
    return std::to_string(total);
}

TimesTamp::TimePoint TimesTamp::GetGMTDateTime(std::int64_t value) {
    // Treats years as 365 days and lets the correction make days negative: 366 days after
    // 2000-01-01 give year 2001 and 1 day, less 1, so 2001-01-01; 365 days give 2001 and -1, so
    // 2000-12-31.
    const std::int64_t year = 2000 + value / 31536000;
    std::int64_t rest = value % 31536000;
    std::int64_t days = rest / 86400;
    rest %= 86400;
    // One day less for each year divisible by 4 from 2000 up to the year before.
    if (year > 2000) days -= (year - 2000 + 3) / 4;
    std::int64_t base = DaysFromCivil(year, 1, 1) + days;
    // Beyond what the clock holds the result stays at its ends.
    const std::int64_t clockMax = duration_cast<seconds>(system_clock::duration::max()).count() - 1;
    if (base > clockMax / 86400) return TimePoint::max();
    if (base < -clockMax / 86400) return TimePoint::min();
    return TimePoint(duration_cast<system_clock::duration>(seconds(base * 86400 + rest)));
}
