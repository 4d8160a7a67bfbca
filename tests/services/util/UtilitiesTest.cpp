/*
 * Pins down small helpers for version order, time texts and stamps, file sizes, pinyin initials
 * and arithmetic, mostly with tables of input and expected result. The time tests change state
 * that the whole process shares, the unit texts in EventConst and the pinned engine::WallClock,
 * and put both back before they end so that later tests do not see them. The clock is pinned
 * because unreadable times fall back to the current time, which can only be compared while it
 * stands still.
 */
#include <gtest/gtest.h>

#include <limits>

#include <filesystem>
#include <fstream>

#include "data/EventConst.h"
#include "engine/Clock.h"
#include "services/util/Calculator.h"
#include "services/util/CheckVersion.h"
#include "services/util/ChineseSpell.h"
#include "services/util/FileHandle.h"
#include "services/util/TimesTamp.h"

namespace {

// Parts are compared as numbers, so 1.10 is above 1.9 and 1.05 equals 1.5; parts that one side
// lacks count as 0. The first difference decides, which is why 2.x is above 1.0. A part that is no
// number, reached before any difference, makes the versions equal: 1.x against 1.0, or the empty
// part in 1..2.
TEST(CheckVersion, ComparesPartByPart) {
    struct Case {
        // An absent version on either side gives 0, the same result as for equal versions.
        std::optional<std::string_view> a, b;
        int expected;
    } cases[] = {
        {"1.5", "1.5", 0},
        {"0.0", "1.5", -1},
        {"1.6.0", "1.5.9", 1},
        {"1.10", "1.9", 1},
        {"1.5", "1.5.0", 0},
        {"1.5_1", "1.5", 1},
        {"1.5", "1.05", 0},
        {"2.x", "1.0", 1},
        {"1.x", "1.0", 0},
        {"1.5", "1.5.0.2", -1},
        {"1..2", "1.0.1", 0},
        {" 1 . 2", "1.1", 1},
        {"-1", "0", -1},
        {"1.5.a", "1.5", 0},
        {std::nullopt, std::nullopt, 0},
        {std::nullopt, "1.0", 0},
        {"2019-01-02", "2019-01-01", 0},
        {"1.5.0.3", "1.5", 1},
        {"1.+2", "1.1", 1},
        {"1.+-2", "1.1", 0},
        {"1.\v2\f", "1.1", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckVersion::CompareVersion(c.a, c.b), c.expected)
            << c.a.value_or("null") << " vs " << c.b.value_or("null");
    }
}

TEST(TimesTamp, DurationTexts) {
    struct Case {
        // With type 1 the seconds are left out once the text has hours: 3600 ends at the minutes,
        // while 60 still shows 0 seconds. 90061 is 86400 + 3600 + 60 + 1, one of each unit.
        int t, type;
        const char* text;
    } cases[] = {
        {0, 0, "0秒"},
        {45, 0, "45秒"},
        {59, 1, "59秒"},
        {60, 1, "1分0秒"},
        {3599, 0, "59分59秒"},
        {3600, 1, "1小时0分"},
        {3600, 0, "1小时0分0秒"},
        {86399, 1, "23小时59分"},
        {90061, 0, "1天1小时1分1秒"},
        {90061, 1, "1天1小时1分"},
    };
    for (auto c : cases) EXPECT_EQ(TimesTamp::parseTimeSeconds(c.t, c.type), c.text) << c.t;

    // The units come from the texts of the language in use.
    const std::string day = EventConst::Day, hour = EventConst::Hour, minute = EventConst::Minute,
                      sec = EventConst::Sec;
    // The units bring their own spaces, so a text that ends with the minutes ends with a space.
    EventConst::Day = "d ";
    EventConst::Hour = "h ";
    EventConst::Minute = "min ";
    EventConst::Sec = "s";
    EXPECT_EQ(TimesTamp::parseTimeSeconds(90061, 0), "1d 1h 1min 1s");
    EXPECT_EQ(TimesTamp::parseTimeSeconds(3600, 1), "1h 0min ");
    // The checks above are EXPECT, not ASSERT, so these lines run even after a failed comparison.
    EventConst::Day = day;
    EventConst::Hour = hour;
    EventConst::Minute = minute;
    EventConst::Sec = sec;
}

TEST(TimesTamp, StampsAndTimes) {
    using namespace std::chrono;
    engine::WallClock::Pin(system_clock::time_point(milliseconds(1700000000500LL)));
    EXPECT_EQ(TimesTamp::GetTimeStamp(), "1700000000");  // half a second rounds to even
    engine::WallClock::Pin(system_clock::time_point(milliseconds(1700000001500LL)));
    EXPECT_EQ(TimesTamp::GetTimeStamp(), "1700000002");
    auto now = engine::WallClock::Now();

    // Empty text is the epoch, not the fallback to the current time that the malformed texts below
    // get.
    EXPECT_EQ(TimesTamp::GetTime(""), system_clock::time_point());
    EXPECT_EQ(TimesTamp::GetTime("86400"), system_clock::time_point(seconds(86400)));
    EXPECT_EQ(TimesTamp::GetTime("-5"), system_clock::time_point(seconds(-5)));
    // The last value is a proper integer, but more seconds than the clock can hold, so it is
    // treated like unreadable text.
    for (const char* bad : {"abc", "12 ", "1e5", "99999999999999999999", "900000000000"}) {
        EXPECT_EQ(TimesTamp::GetTime(bad), now) << bad;
    }
    // Fractions are cut off here, not rounded as in GetTimeStamp; seconds beyond 32 bits stop at
    // the largest int.
    EXPECT_EQ(TimesTamp::ConvertDateTimeInt(system_clock::time_point(milliseconds(1999))), 1);
    EXPECT_EQ(TimesTamp::ConvertDateTimeInt(system_clock::time_point(seconds(3000000000LL))),
              2147483647);
    // The clock stands at 1700000001.5: this call drops the half second that GetTimeStamp rounded
    // up to 1700000002.
    EXPECT_EQ(TimesTamp::xDateSeconds(), "1700000001");
    // Only the length is checked, because the epoch falls on 31 December 1969 or 1 January 1970
    // depending on the local time zone.
    EXPECT_EQ(TimesTamp::GetTimeFormat("0").size(), 10u);
    // Noon UTC of 15 June, still the 15th from UTC-12 to UTC+11. Times the
    // clock cannot hold are out of range: the current time.
    EXPECT_EQ(TimesTamp::GetTimeFormat("1686830400"), "2023/06/15");
    EXPECT_EQ(TimesTamp::GetTimeFormat("7258161600"), "2200/01/01");
    for (const char* far : {"-46374379200", "32503723200", "-9223372036"}) {
        EXPECT_EQ(TimesTamp::GetTime(far), now) << far;
    }
    engine::WallClock::Pin(std::nullopt);
}

TEST(TimesTamp, HandCountedDatesFrom2000) {
    using namespace std::chrono;
    auto at = [](int y, unsigned m, unsigned d, int secs) {
        return system_clock::time_point(sys_days(year(y) / month(m) / day(d)).time_since_epoch() +
                                        seconds(secs));
    };
    // The value counts plain seconds from the start of 2000 in UTC. 40 days are the 31 of January
    // and 9 more, so 10 February, and 3661 seconds make it 01:01:01. Five times 365 days end two
    // days short of 2005, because 2000 and 2004 are leap years.
    struct Case {
        std::int64_t value;
        system_clock::time_point date;
    } cases[] = {
        {0, at(2000, 1, 1, 0)},
        {86400 * 40 + 3661, at(2000, 2, 10, 3661)},
        // A whole 365-day year on, less the day of the leap year 2000.
        {31536000, at(2000, 12, 31, 0)},
        {31536000LL * 5 + 10, at(2004, 12, 30, 10)},
        {-1, at(2000, 1, 1, -1)},
        // Years the clock cannot hold stay at its ends instead of overflowing.
        {std::numeric_limits<std::int64_t>::max(), system_clock::time_point::max()},
        {31536000LL * 400, system_clock::time_point::max()},
        {std::numeric_limits<std::int64_t>::min(), system_clock::time_point::min()},
    };
    for (const Case& c : cases) EXPECT_EQ(TimesTamp::GetGMTDateTime(c.value), c.date) << c.value;
}

TEST(FileHandle, SizeTexts) {
    // Halves round to even: 1536 is 1.5K and gives 2K, 2560 is 2.5K and gives 2K too. The unit is
    // picked before rounding, so 1048575, one byte short of 1M, reads 1024K.
    struct Case {
        double size;
        const char* text;
    } cases[] = {{0, "0B"},
                 {1023, "1023B"},
                 {1024, "1K"},
                 {1536, "2K"},
                 {2560, "2K"},
                 {3584, "4K"},
                 {1048575, "1024K"},
                 {1048576, "1M"},
                 {1099511627776.0, "1T"},
                 {1152921504606846976.0, "1024P"},
                 // Far beyond the units: still P, without overflowing.
                 {1267650600228229401496703205376.0, "1125899906842624P"},
                 {1e300, "infP"},
                 {-0.4, "0B"}};
    for (auto c : cases) EXPECT_EQ(FileHandle::HumanReadableFilesize(c.size), c.text) << c.size;
}

TEST(FileHandle, FolderLengthCountsFilesOnly) {
    namespace fs = std::filesystem;
    auto dir = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "services" / "dirlen";
    // Leftovers of an earlier run would change the sum, and create_symlink throws when the link
    // already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "a") << "12345";
    std::ofstream(dir / "sub" / "b") << "123";
    fs::create_symlink(dir / "a", dir / "link");
    // 5 bytes in a and 3 in sub/b; following the link would add 5 again.
    EXPECT_EQ(*FileHandle::GetDirectoryLength(dir.string()), 8.0);
    EXPECT_EQ(*FileHandle::GetDirectoryLength((dir / "none").string()), 0.0);
}

TEST(ChineseSpell, Initials) {
    // Chinese characters become the first letter of their pinyin, zhong and wen here, and Latin
    // letters pass through.
    EXPECT_EQ(ChineseSpell::GetPYString("中文abc"), "zwabc");
    EXPECT_EQ(ChineseSpell::GetPYChar("角"), "j");
    EXPECT_EQ(ChineseSpell::GetPYChar(" "), "*");
    EXPECT_EQ(ChineseSpell::GetPYChar("😀"), "*");
}

TEST(Calculator, EvaluatesLeftToRightWithItsOwnPrecedence) {
    // 1-2+3 is taken as 1-(2+3), hence -4 and not 2. Texts without a number give 0.
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"1+2", 3}, {"2*3+1", 7}, {"1-2+3", -4}, {"(1+2)*3", 9},
                 {"8/2", 4}, {"", 0},      {"+", 0},      {".", 0}};
    for (auto c : cases) EXPECT_FLOAT_EQ(Calculator().Calculate(c.text), c.value) << c.text;
}

}  // namespace
