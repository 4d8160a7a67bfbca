/*
 * Checks the text dump built from named sections, first on a bare StateDump with small writers,
 * then on the engine section an App provides. A section is a callback that appends its lines to a
 * string.
 */
#include "engine/StateDump.h"

#include <gtest/gtest.h>

#include "engine/App.h"
#include "engine/AppServices.h"
#include "engine/InputInjector.h"
#include "engine/Paths.h"

namespace {

TEST(StateDump, SectionsSortedByNameInAStableFormat) {
    engine::StateDump dump;
    dump.Add("zeta", [](std::string& out) { out += "z 1"; });
    auto id = dump.Add("alpha", [](std::string& out) { out += "a 1\na 2\n"; });
    dump.Add("mid", [](std::string&) {});
    // Added as zeta, alpha, mid, but produced in name order. The missing last newline of zeta is
    // supplied, alpha's own is not doubled, and mid, which writes nothing, still shows its header.
    EXPECT_EQ(dump.Produce(), "[alpha]\na 1\na 2\n[mid]\n[zeta]\nz 1\n");
    dump.Remove(id);
    EXPECT_EQ(dump.Produce(), "[mid]\n[zeta]\nz 1\n");
    EXPECT_EQ(dump.Section("zeta"), "z 1\n");
    EXPECT_TRUE(dump.Has("mid"));
    EXPECT_FALSE(dump.Has("alpha"));
}

TEST(StateDump, EngineSectionTellsFrameTimeAndInput) {
    engine::App app;
    app.GetClock().SetFixedFrameTime(0.05);
    engine::InputInjector inject(app);
    inject.TouchDown(0, 12, 34);
    app.Step(3);
    std::string s = app.GetStateDump().Section("engine");
    // Three frames of 0.05 s give 0.1500. The touch went down before the first frame and has not
    // moved since, and it also counts as the left button.
    EXPECT_NE(s.find("frame 3\n"), std::string::npos) << s;
    EXPECT_NE(s.find("time 0.1500\n"), std::string::npos) << s;
    EXPECT_NE(s.find("fixed-dt 0.0500\n"), std::string::npos) << s;
    EXPECT_NE(s.find("touch 0 stationary 12.0 34.0\n"), std::string::npos) << s;
    EXPECT_NE(s.find("buttons-held left\n"), std::string::npos) << s;
    engine::SetLanguageOverride(engine::Language::Chinese);
    s = app.GetStateDump().Section("engine");
    // Cleared before the checks, so the override does not carry over into later tests.
    engine::SetLanguageOverride(std::nullopt);
    EXPECT_NE(s.find("language Chinese\n"), std::string::npos) << s;
    EXPECT_NE(s.find("root " + engine::Paths::RootFolder().string() + "\n"), std::string::npos)
        << s;
    // A search from position 0 backwards can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(app.GetStateDump().Produce().rfind("[engine]\n", 0), 0u);
}

}  // namespace
