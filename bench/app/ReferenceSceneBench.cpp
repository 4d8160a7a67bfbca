// The running game's reference scene, in the real program headless: the
// template game published as an install tree, started from its title on the
// template's largest map (three tile layers) with 200 walking sprites, the
// screen tone and a long flash, 100 rain particles, 20 pictures and a text box
// typing. Reports the time of a whole frame (the steps, the scene and the UI
// drawn by the GL driver), the draw calls and the heap allocations of a steady
// frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameDataFolder.h"
#include "app/InputScript.h"
#include "app/Program.h"
#include "engine/Batch.h"
#include "engine/InputInjector.h"
#include "engine/Resources.h"
#include "engine/StateDump.h"
#include "engine/Window.h"
#include "support/AllocationCount.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kSprites = 200;
constexpr int kPictures = 20;
constexpr int kField = 1;  // the template's largest map

json Read(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

void Write(const fs::path& file, const json& value) {
    std::ofstream(file) << value.dump();
}

json Command(const std::string& type, std::initializer_list<int> parm) {
    return {{"layer", 0}, {"type", type}, {"parm", std::vector<int>(parm)}};
}

// The shipped assets with the template as the game, starting on the field,
// which holds the sprites and an event that sets the scene up as it is entered.
fs::path MakeTree() {
    const fs::path assets = VELLOMAR_ASSETS_FOR_BENCH;
    const fs::path tree = fs::temp_directory_path() / "vellomar-reference-scene";
    fs::remove_all(tree);
    fs::copy(assets, tree, fs::copy_options::recursive);
    fs::remove_all(tree / "NewProject");
    fs::copy(assets / "NewProject", tree, fs::copy_options::recursive);
    std::ofstream(tree / "config.txt") << R"({"type":3,"version":"1.0","s":0})";

    const fs::path data = tree / "data";
    json system = Read(data / "system.json");
    system["StartMapID"] = kField;
    Write(data / "system.json", system);

    const fs::path mapFile = data / ("map" + std::to_string(kField) + ".json");
    json map = Read(mapFile);
    const int width = map["Width"], height = map["Height"];
    json& events = map["MapEventList"];
    const json walker = events[0];  // a slime: its sheet, walking at random
    const char* sheets[] = {"Slime.png", "Bat.png", "Elder.png", "Girl.png", "Mother.png"};
    int id = 100;
    for (int i = 0; static_cast<int>(events.size()) < kSprites; ++i) {
        json e = walker;
        e["Id"] = ++id;
        e["Name"] = "Walker";
        e["tag"] = -1;  // a plain walker, not a fighter
        e["Pos"] = (i * 7) % (width * height);
        e["PageList"][0]["HeadPath"] = sheets[i % 5];
        e["PageList"][0]["MoveType"] = 1;
        events.push_back(e);
    }
    json setup = walker;
    setup["Id"] = ++id;
    setup["Name"] = "Scene";
    setup["tag"] = -1;
    setup["Pos"] = 0;
    json& page = setup["PageList"][0];
    page["Execute"] = 3;  // on entering the map
    page["HeadPath"] = "";
    page["MoveType"] = 0;
    json list = json::array();
    list.push_back(Command("PictureModel", {3, 20, -10, -20, 30, 0}));        // tone
    list.push_back(Command("PictureModel", {4, 100, 100, 100, 60, 100000}));  // a long flash
    list.push_back(Command("PictureModel", {6, 1, 0, 10, 0, 0}));             // 100 raindrops
    for (int n = 1; n <= kPictures; ++n) {
        json photo = Command("PhotoModel", {0, n, 30 * n, 50 * n, 100, 100, 4, 0, 0, 0, 0, 0, 0});
        photo["path"] = "TownMap.png";
        list.push_back(photo);
    }
    json text = {{"layer", 0},
                 {"type", "DialogModel"},
                 {"place", 2},
                 {"targetID", -1},
                 {"showBg", 1},
                 {"speed", 2},
                 {"content", std::string(2000, 'a')}};
    list.push_back(text);
    list.push_back({{"layer", 0}, {"type", "AddModel"}});
    page["CommandList"] = list;
    events.push_back(setup);
    Write(mapFile, map);
    return tree;
}

void ReferenceScene(benchmark::State& state) {
    const fs::path tree = MakeTree();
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
        auto script = InputScript::Parse("20 keydown Return\n21 keyup Return\n", nullptr);
        script->Play(app, injector, [](engine::Vec2 p) { return p; });
        for (int i = 0; i < 240; ++i) app.Frame();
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
