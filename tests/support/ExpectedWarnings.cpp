/*
 * Log lines reach one mutex-guarded counter through observers, and a test listener clears it when
 * a test starts and judges it when the test ends. Tests declare what they expect in between,
 * before or after the warnings occur, since only the final totals are compared. A static
 * initializer registers the environment that installs observers and listener before the first
 * test.
 */
#include "support/ExpectedWarnings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#ifdef VELLOMAR_TEST_DATA_LOG
#include "data/DataHooks.h"
#endif
#ifdef VELLOMAR_TEST_ENGINE_LOG
#include "engine/Log.h"
#endif

namespace support {
namespace {

struct Counter {
    std::mutex mutex;
    std::vector<std::string> seen;  // the first few, for the failure message
    int count = 0;
    int expected = 0;
    bool any = false;
};

// Built on first use, so it is ready even for a call made during static initialization.
Counter& State() {
    static Counter counter;
    return counter;
}

void Observe(std::string_view line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The count goes on past the stored text: after 25 lines count is 25 and seen holds 20.
    if (++s.count <= 20) s.seen.emplace_back(line);
}

class WarningCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Also drops lines logged between tests, such as during suite set-up.
        s.seen.clear();
        s.count = 0;
        s.expected = 0;
        s.any = false;
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        if (info.result()->Skipped()) return;
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // The match is exact: with 2 expected, seeing 1 fails just as seeing 3 does.
        if (s.any || s.count == s.expected) return;
        std::string lines;
        for (const auto& l : s.seen) lines += "\n  " + l;
        ADD_FAILURE() << "expected " << s.expected << " warning(s), saw " << s.seen.size() << ":"
                      << lines;
    }
};

// Runs once the framework is set up: installs the observers and puts the check
// before the result printer, so a failure it adds is printed with its test.
class Install : public testing::Environment {
    void SetUp() override {
#ifdef VELLOMAR_TEST_DATA_LOG
        DataHooks::SetLogObserver([](const std::string& line) { Observe(line); });
#endif
#ifdef VELLOMAR_TEST_ENGINE_LOG
        engine::Log::SetWarningObserver([](std::string_view line) { Observe(line); });
#endif
        auto& listeners = testing::UnitTest::GetInstance()->listeners();
        // Release hands over ownership, and Append gives it back to the framework; the printer is
        // null if it was already removed.
        auto* printer = listeners.Release(listeners.default_result_printer());
        listeners.Append(new WarningCheck);
        if (printer) listeners.Append(printer);
    }
};

// The framework owns and deletes the environment; the pointer exists only to run the registration
// before main.
[[maybe_unused]] testing::Environment* const kInstalled =
    testing::AddGlobalTestEnvironment(new Install);

}  // namespace

void ExpectWarnings(int n) {
    std::lock_guard lock(State().mutex);
    State().expected += n;
}
void AllowWarnings() {
    std::lock_guard lock(State().mutex);
    // Holds until the next test starts, and overrides any expected number.
    State().any = true;
}
int WarningsSeen() {
    std::lock_guard lock(State().mutex);
    return State().count;
}

}  // namespace support
