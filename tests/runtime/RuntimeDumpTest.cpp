#include "runtime/RuntimeDump.h"

#include "runtime/RuntimeFixture.h"

namespace rt {
namespace {

using RuntimeDumpTest = Game;

TEST_F(RuntimeDumpTest, TheSectionShowsQueuesWaitsValuesAndActors) {
    map.MapEventList = {Event(1, 10, {Page(3, List({SetVar(2, 7), More(0, 5)}))})};
    Start();
    Frame();
    engine::StateDump dump;
    const auto id = AddRuntimeSection(dump, *evm);
    const std::string text = dump.Section("runtime");
    dump.Remove(id);
    EXPECT_NE(text.find("isRun 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("main\n  run 1 page 0 own 1 wait frames depth 1 line 2/3\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("wait frames\n"), std::string::npos) << text;
    EXPECT_NE(text.find("variables 0 0 7 0"), std::string::npos) << text;
    EXPECT_NE(text.find("actor 1 pos 2.500,-1.500 cell 10 facing 0 state idle route 0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("isDebug 0 quit"), std::string::npos) << text;
    EXPECT_EQ(text, [&] {
        std::string again;
        DumpRuntime(*evm, again);
        return again;
    }()) << "stable between two dumps";
}

}  // namespace
}  // namespace rt
