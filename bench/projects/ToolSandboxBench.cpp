// The hostile tool scripts of the sandbox test, each run to its refusal: how
// long one takes shows the bound holds (the instruction budget of
// hostile::kInstructions is a few milliseconds of a script's own loop; each
// should end within a small multiple of that, where without its bound it hung,
// crashed or ran for seconds to hours). The counter "refused" is 1 when the
// script ended with the refusal it must.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Config.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "projects/tools/HostileToolScripts.h"
#include "projects/tools/LuaBindings.h"
#include "projects/tools/LuaManager.h"

namespace fs = std::filesystem;

namespace {

struct Sandbox {
    Sandbox() {
        tree = fs::temp_directory_path() / ("vellomar-sandbox-bench-" + std::to_string(::getpid()));
        fs::create_directories(tree / "tool");
        Config::Platform platform;
        platform.appDataFolder = (tree / "app").string();
        platform.rootPath = (tree / "root").string() + "/";
        Config::SetPlatform(platform);
        Config::isGame = false;
    }
    ~Sandbox() {
        LuaManager::Reset();
        std::error_code ec;
        fs::remove_all(tree, ec);
    }
    // A fresh state and tool session, as each tool run has.
    std::string Run(const char* chunk) {
        LuaManager::Reset();
        LuaManager::SetLimits({std::size_t(64) << 20, hostile::kInstructions});
        auto session = std::make_shared<LuaBindings::Session>();
        session->folder = (tree / "tool").string() + "/";
        session->packageName = "Bench";
        LuaRef env = LuaManager::Inst().NewEnvironment(session->folder);
        LuaBindings::Install(env, session);
        std::string error;
        LuaManager::Inst().DoString(chunk, env, &error);
        LuaBindings::Close(session);
        return error;
    }
    fs::path tree;
    engine::App app;
    engine::Scene scene;
};

void BM_HostileToolScript(benchmark::State& state) {
    const hostile::Script& script = hostile::kScripts[state.range(0)];
    state.SetLabel(script.name);
    Sandbox sandbox;
    bool refused = true;
    for (auto _ : state) {
        const std::string error = sandbox.Run(script.chunk);
        refused = refused && error.find(script.refusal) != std::string::npos;
        benchmark::DoNotOptimize(error);
    }
    state.counters["refused"] = refused ? 1 : 0;
}

void AllScripts(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < std::size(hostile::kScripts); ++i) b->Arg(static_cast<int>(i));
}

}  // namespace

BENCHMARK(BM_HostileToolScript)->Apply(AllScripts)->Unit(benchmark::kMillisecond)->Iterations(3);
