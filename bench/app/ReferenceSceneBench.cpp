// The running game's reference scene, in the real program headless: the
// template game published as an install tree, started from its title on the
// template's largest map (three tile layers) with 200 walking sprites, the
// screen tone and a long flash, 100 rain particles, 20 pictures and a text box
// typing. Reports the time of a whole frame (the steps, the scene and the UI
// drawn by the GL driver), the draw calls and the heap allocations of a steady
// frame. To trace them: VELLOMAR_DRAW_TRACE=1 lists one frame's draw calls with
// what began each (shader, first texture, the state that changed), and
// VELLOMAR_ALLOC_TRACE=1 prints the call stacks of ten seconds of steady frames'
// allocations as module offsets for addr2line.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
#include "support/ReferenceScene.h"

namespace {

namespace fs = std::filesystem;

// VELLOMAR_ALLOC_TRACE=1: the call stacks of ten seconds of steady frames' allocations, as
// offsets into their modules for addr2line.
constexpr int kStackDepth = 24;
constexpr int kMaxStacks = 64;
void* stacks[kMaxStacks][kStackDepth];
int stackDepths[kMaxStacks];
int stackCount = 0;
thread_local bool inHook = false;

void RecordStack(std::size_t) {
    if (inHook || stackCount >= kMaxStacks) return;
    inHook = true;
    stackDepths[stackCount] = backtrace(stacks[stackCount], kStackDepth);
    ++stackCount;
    inHook = false;
}

void PrintStacks() {
    for (int i = 0; i < stackCount; ++i) {
        std::fprintf(stderr, "allocation %d:\n", i);
        for (int k = 2; k < stackDepths[i]; ++k) {
            Dl_info info{};
            if (dladdr(stacks[i][k], &info) && info.dli_fname)
                std::fprintf(stderr, "  %s +0x%lx\n", info.dli_fname,
                             static_cast<unsigned long>(static_cast<char*>(stacks[i][k]) -
                                                        static_cast<char*>(info.dli_fbase)));
        }
    }
}

void ReferenceScene(benchmark::State& state) {
    const fs::path tree =
        referencescene::MakeTree(VELLOMAR_ASSETS_FOR_BENCH, "vellomar-reference-scene");
    engine::Resources::SetFolder(tree);
    GameDataFolder::Apply(tree);
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    auto window = engine::Window::Open(o);
    if (!window) {
        state.SkipWithError("no GL window (run with SDL_VIDEODRIVER=offscreen)");
        return;
    }
    {
        ProgramOptions options;
        options.fixedDt = 1.0 / 60;
        Program program(options, *window);
        engine::App& app = program.App();
        engine::InputInjector injector(app);
        // Fire on the title starts a new game.
        auto script = InputScript::Parse(referencescene::kStartScript, nullptr);
        script->Play(app, injector, [](engine::Vec2 p) { return p; });
        for (int i = 0; i < referencescene::kSettleFrames; ++i) app.Frame();
        const std::string dump = app.GetStateDump().Produce();
        if (dump.find("box dialog") == std::string::npos) {
            state.SkipWithError("the scene did not come up: no text box");
            return;
        }
        engine::Batch& batch = engine::Batch::Shared();
        std::uint64_t allocations = 0;
        long long drawCalls = 0, frames = 0;
        for (auto _ : state) {
            batch.ResetStats();
            const std::uint64_t before = allocationcount::Count();
            app.Frame();
            allocations += allocationcount::Count() - before;
            drawCalls += batch.DrawCalls();
            ++frames;
        }
        if (std::getenv("VELLOMAR_ALLOC_TRACE")) {
            stackCount = 0;
            backtrace(stacks[0], 1);  // loads the unwinder before the hook is set
            allocationcount::SetHook(RecordStack);
            for (int i = 0; i < 600; ++i) app.Frame();
            allocationcount::SetHook(nullptr);
            PrintStacks();
        }
        // VELLOMAR_DRAW_TRACE=1 lists one more frame's draw calls and what began each.
        if (std::getenv("VELLOMAR_DRAW_TRACE")) {
            std::vector<engine::DrawCallRecord> log;
            log.reserve(256);
            batch.SetCallLog(&log);
            app.Frame();
            batch.SetCallLog(nullptr);
            for (const engine::DrawCallRecord& r : log) {
                const engine::Shader* shader = r.material ? r.material->GetShader().get() : nullptr;
                // Textures made by code have no file name: their size tells them apart.
                std::string texture = "-";
                if (r.texture)
                    texture = !r.texture->Name().empty()
                                  ? r.texture->Name()
                                  : "#" + std::to_string(r.texture->Width()) + "x" +
                                        std::to_string(r.texture->Height());
                std::fprintf(
                    stderr,
                    "pass %d %-9s %-24s %-28s x%d blend %d scissor %d %d,%d %dx%d idx %zu\n",
                    r.pass, engine::BatchBreakName(r.why), shader ? shader->Name().c_str() : "-",
                    texture.c_str(), r.textureCount, static_cast<int>(r.blend), r.scissor ? 1 : 0,
                    r.scissorRect.x, r.scissorRect.y, r.scissorRect.width, r.scissorRect.height,
                    r.indexCount);
            }
        }
        const double n = static_cast<double>(std::max(frames, 1LL));
        state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
        state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    }
    engine::Resources::SetFolder(std::nullopt);
    fs::remove_all(tree);
}

}  // namespace

BENCHMARK(ReferenceScene)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
