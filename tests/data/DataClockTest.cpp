/*
 * Covers the formatting of a time in the local zone and the exchangeable source behind Now.
 */
#include "data/DataClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(DataClock, SaveLabelsUseMonthDayYearAndTwentyFourHourTime) {
    std::tm local{};
    // A tm counts years from 1900 and months from 0, so 124 and 1 mean February 2024. The -1 below
    // lets mktime decide about summer time.
    local.tm_year = 124;
    local.tm_mon = 1;
    local.tm_mday = 3;
    local.tm_hour = 21;
    local.tm_min = 5;
    local.tm_isdst = -1;
    auto point = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(DataClock::FormatLocal(point, "MM/dd/yyyy HH:mm"), "02/03/2024 21:05");
    EXPECT_EQ(DataClock::FormatLocal(point, "yy.MM.ddHHmm"), "24.02.032105");
}

TEST(DataClock, APinnedSourceIsWhatNowGives) {
    const auto point = std::chrono::system_clock::from_time_t(1000000000);
    DataClock::SetSource([point] { return point; });
    EXPECT_EQ(DataClock::Now(), point);
    // Null brings the real clock back; without this line time would stand still for later tests.
    DataClock::SetSource(nullptr);
    EXPECT_NE(DataClock::Now(), point);
}

}  // namespace
