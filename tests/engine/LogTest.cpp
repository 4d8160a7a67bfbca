/*
 * Checks that the log passes lines to its sink only while switched on, and that warnings get a
 * prefix. The sink is a plain function, so the lines it receives go into a file-level list.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "support/ExpectedWarnings.h"

namespace {

std::vector<std::string> lines;
void Capture(std::string_view line) {
    lines.emplace_back(line);
}

TEST(Log, SaysNothingUntilSwitchedOnAndWarningsAreMarked) {
    support::ExpectWarnings(2);
    lines.clear();
    engine::Log::SetSink(&Capture);
    ASSERT_FALSE(engine::Log::Enabled()) << "the log starts off";
    engine::Log::Info("quiet");
    engine::Log::Warn("quiet too");
    EXPECT_TRUE(lines.empty());
    engine::Log::SetEnabled(true);
    engine::Log::Info("hello");
    engine::Log::Warn("bad tile 7");
    engine::Log::SetEnabled(false);
    engine::Log::Info("quiet again");
    // Takes the capture function out again, so later tests do not write to this list.
    engine::Log::SetSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"hello", "warning: bad tile 7"}));
}

}  // namespace
