/*
 * Supplies the current time from a replaceable source and writes time points as local text. Now
 * asks the source held in one process-wide slot, or the system clock when it is empty; FormatLocal
 * does not touch the slot and depends only on its arguments and the local time zone.
 */
#include "data/DataClock.h"

#include <cstdio>
#include <ctime>

namespace {
DataClock::Source& CurrentSource() {
    static DataClock::Source source;
    return source;
}

// Fills with zeros on the left, so 7 at width 2 gives "07". A value wider than the width is
// written in full.
void AppendPadded(std::string& out, int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    out += buf;
}
}  // namespace

DataClock::TimePoint DataClock::Now() {
    auto& source = CurrentSource();
    return source ? source() : std::chrono::system_clock::now();
}

void DataClock::SetSource(Source source) {
    CurrentSource() = std::move(source);
}

std::string DataClock::FormatLocal(TimePoint point, const std::string& pattern) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(point);
    std::tm local{};
    // Writes into our own struct, where plain localtime would share one buffer between callers.
    localtime_r(&seconds, &local);
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        auto starts = [&](const char* token) {
            return pattern.compare(i, std::char_traits<char>::length(token), token) == 0;
        };
        // The longer token must be tested first: with "yy" ahead of it, "yyyy" in 2031 would come
        // out as "3131". Case separates MM, the month, from mm, the minutes.
        if (starts("yyyy")) {
            AppendPadded(out, local.tm_year + 1900, 4);
            i += 4;
        } else if (starts("yy")) {
            AppendPadded(out, (local.tm_year + 1900) % 100, 2);
            i += 2;
        } else if (starts("MM")) {
            AppendPadded(out, local.tm_mon + 1, 2);
            i += 2;
        } else if (starts("dd")) {
            AppendPadded(out, local.tm_mday, 2);
            i += 2;
        } else if (starts("HH")) {
            AppendPadded(out, local.tm_hour, 2);
            i += 2;
        } else if (starts("mm")) {
            AppendPadded(out, local.tm_min, 2);
            i += 2;
        } else if (starts("ss")) {
            AppendPadded(out, local.tm_sec, 2);
            i += 2;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}
