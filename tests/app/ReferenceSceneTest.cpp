// The running game's reference scene in the real program headless (the scene the
// frame-rate benchmark times): what its frames draw and allocate, which hold
// whatever the machine's speed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/GameDataFolder.h"
#include "app/InputScript.h"
#include "app/Program.h"
#include "engine/Batch.h"
#include "engine/InputInjector.h"
#include "engine/Resources.h"
#include "engine/StateDump.h"
#include "engine/Window.h"
#include "support/AllocationCount.h"
#include "support/HiddenWindowTest.h"
#include "support/ReferenceScene.h"

namespace {

namespace fs = std::filesystem;

class ReferenceSceneTest : public testsupport::HiddenWindowTest<360, 640> {};

// One trace line a call: the shader, the first texture and what began the call.
std::string Describe(const std::vector<engine::DrawCallRecord>& log) {
    std::string out;
    for (const engine::DrawCallRecord& r : log) {
        const engine::Shader* shader = r.material ? r.material->GetShader().get() : nullptr;
        out += std::string(engine::BatchBreakName(r.why)) + " " +
               (shader ? shader->Name() : std::string("-")) + " " +
               (r.texture ? r.texture->Name() : std::string("-")) + " x" +
               std::to_string(r.textureCount) + "\n";
    }
    return out;
}

// Actors of five sheets, three tile layers, tone and flash, rain and a HUD with
// pictures and a typing text box: a steady frame draws in a handful of calls and
// allocates nothing.
TEST_F(ReferenceSceneTest, ASteadyFrameDrawsInAFewCallsAndAllocatesNothing) {
    const fs::path tree =
        referencescene::MakeTree(VELLOMAR_SHIPPED_ASSETS_DIR, "vellomar-reference-scene-test");
    engine::Resources::SetFolder(tree);
    GameDataFolder::Apply(tree);
    {
        ProgramOptions options;
        options.fixedDt = 1.0 / 60;
        Program program(options, *window_);
        engine::App& app = program.App();
        engine::InputInjector injector(app);
        auto script = InputScript::Parse(referencescene::kStartScript, nullptr);
        ASSERT_TRUE(script);
        script->Play(app, injector, [](engine::Vec2 p) { return p; });
        for (int i = 0; i < referencescene::kSettleFrames; ++i) app.Frame();
        const std::string dump = app.GetStateDump().Produce();
        ASSERT_NE(dump.find("box dialog"), std::string::npos) << dump;

        engine::Batch& batch = engine::Batch::Shared();
        std::vector<engine::DrawCallRecord> log;
        log.reserve(64);
        batch.SetCallLog(&log);
        app.Frame();
        batch.SetCallLog(nullptr);
        std::map<std::string, int> byShader;
        for (const engine::DrawCallRecord& r : log)
            ++byShader[r.material && r.material->GetShader() ? r.material->GetShader()->Name()
                                                             : "-"];
        const std::string trace = Describe(log);
        EXPECT_EQ(byShader["Unlit/Transparent Cutout"], 1) << "the actors\n" << trace;
        EXPECT_EQ(byShader["Custom/ScreenEffect"], 1) << "tone and flash in one pass\n" << trace;
        EXPECT_LE(log.size(), 10u) << trace;

        const std::uint64_t before = allocationcount::Count();
        for (int i = 0; i < 30; ++i) app.Frame();
        EXPECT_EQ(allocationcount::Count() - before, 0u);
    }
    engine::Resources::SetFolder(std::nullopt);
    fs::remove_all(tree);
}

}  // namespace
