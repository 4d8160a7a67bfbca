// The map editor on a 96 x 96 map of three painted layers with 200 events:
// opening it (from the push to the first frame that shows the map, the
// palette and the event heads), and one frame of a pen stroke dragged across
// the map (the brush, the layer's mesh update and the drawing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/MapStores.h"
#include "data/SingleData.h"
#include "editor/map/MapEditorUIController.h"
#include "editor/map/MapListUIController.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/InputInjector.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Window.h"
#include "frame/StateManager.h"
#include "frame/views/EventEditorBinder.h"
#include "mapengine/Cameras.h"
#include "mapengine/ResCreator.h"
#include "services/images/TextureLoader.h"
#include "ui/Package.h"
#include "ui/Root.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 96;
constexpr int kEvents = 200;

void WriteBigMap(const fs::path& root);

// The template project copied to a scratch folder, its first map made big.
fs::path MakeProject() {
    const fs::path root = fs::temp_directory_path() / "vellomar-map-editor-bench";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "app");
    fs::copy(fs::path(VELLOMAR_ASSETS_FOR_BENCH) / "NewProject", root / "project",
             fs::copy_options::recursive);
    Config::Platform platform;
    platform.appDataFolder = (root / "app").string();
    platform.rootPath = root.string() + "/";
    platform.assetBase = "/!/assets";
    Config::SetPlatform(platform);
    Config::isGame = false;
    Config::ProjectPath = (root / "project").string();
    WriteBigMap(root);
    return root;
}

// The first map of the scratch project made 96 x 96, painted and with its events.
void WriteBigMap(const fs::path& root) {
    auto store = EventDataServer::NewDataServer(
        (root / "project" / "data" / MapListItemModel::FileNameOf(0)).string());
    MapInfoModel& map = *store->Data;
    map.Width = kSide;
    map.Height = kSide;
    map.MapTileList.emplace();
    for (int layer = 0; layer < 3; ++layer) {
        std::vector<int> cells(kSide * kSide, -1);
        for (int i = 0; i < kSide * kSide; ++i)
            if (layer == 0 || (i * 7 + layer) % (layer + 3) == 0) cells[i] = (i * 13 + layer) % 32;
        map.MapTileList->push_back(std::move(cells));
    }
    MapElementModel model = map.MapEventList.empty() ? MapElementModel{} : map.MapEventList[0];
    map.MapEventList.clear();
    for (int id = 1; id <= kEvents; ++id) {
        model.Id = id;
        model.Pos = id * 41 % (kSide * kSide);
        model.Name = "Ev" + std::to_string(id);
        map.MapEventList.push_back(model);
    }
    store->SaveData();
}

struct Fixture {
    Fixture() {
        root = MakeProject();
        engine::Resources::SetFolder(fs::path(VELLOMAR_ASSETS_FOR_BENCH));
        app.GetClock().SetFixedFrameTime(1.0 / 60);
        ui::Root::Inst().SetScreenSize(720, 1280);
        ui::Root::Inst().Attach(app);
        ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        EventEditorBinder::BindAll();
        engine::WindowOptions o;
        o.width = 720;
        o.height = 1280;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        window = engine::Window::Open(o, &error);
        if (!window) return;
        window->AttachTo(app);
        renderer.AttachTo(app);
        app.GetInput().SetWindowSize(720, 1280);
        TextureLoader::Register();
        ResCreator::Load();
        auto* camera = engine::SceneObject::Create("Main Camera")->AddComponent<engine::Camera>();
        camera->isMain = true;
        camera->nearClip = -20;
        camera->farClip = 20;
        SingleData::Load();
    }
    MapEditorUIController* Open() {
        UState* s = MapListUIController::DefaultSeams().createMapEditor(0);
        StateManager::Instance()->Push(s);
        app.Step(1);
        return dynamic_cast<MapEditorUIController*>(s);
    }
    fs::path root;
    engine::App app;
    engine::Scene scene{&app};
    std::unique_ptr<engine::Window> window;
    engine::SceneRenderer renderer;
    engine::InputInjector inject{app};
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_OpenMapEditor96With200Events(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.window) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        MapEditorUIController* editor = f.Open();
        state.PauseTiming();
        if (!editor) state.SkipWithError("no map editor");
        StateManager::Instance()->Pop();
        f.app.Step(20);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMapEditor96With200Events)->Unit(benchmark::kMillisecond);

void BM_PaintingFrame96(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.window) {
        state.SkipWithError("no window");
        return;
    }
    WriteBigMap(f.root);  // each run paints the same map afresh
    MapEditorUIController* editor = f.Open();
    if (!editor) {
        state.SkipWithError("no map editor");
        return;
    }
    f.app.Step(20);
    // A tile taken from the palette (cell (4, 1); the palette starts at y 738).
    f.inject.MouseMove(405, 873);
    f.inject.MouseDown(engine::MouseButton::Left, 405, 873);
    f.app.Step(1);
    f.inject.MouseUp(engine::MouseButton::Left, 405, 873);
    f.app.Step(1);
    // The pen held down over the map's middle, then dragged a cell's width a
    // frame, back and forth, so every frame paints a new cell.
    const auto cellPoint = [](int cx, int cy) {
        const engine::Vec3 p = Cameras::main()->WorldToScreenPoint({cx + 0.5f, -cy - 0.5f, 0});
        return engine::Vec2{p.x, 1280.f - p.y};
    };
    const engine::Vec2 from = cellPoint(2, 4), to = cellPoint(7, 4);
    float x = from.x, y = from.y;
    f.inject.MouseMove(x, y);
    f.inject.MouseDown(engine::MouseButton::Left, x, y);
    f.app.Step(1);
    const std::string file =
        (f.root / "project" / "data" / MapListItemModel::FileNameOf(0)).string();
    const auto layers = [&file] { return *EventDataServer::GetMapInfo(file)->MapTileList; };
    const auto before = layers();
    float dx = (to.x - from.x) / 10;
    for (auto _ : state) {
        x += dx;
        if (x > to.x || x < from.x) dx = -dx;
        f.inject.MouseMove(x, y);
        f.app.Step(1);
    }
    f.inject.MouseUp(engine::MouseButton::Left, x, y);
    f.app.Step(1);
    StateManager::Instance()->CurState()->GoBack();  // writes the map file
    f.app.Step(20);
    // What the strokes changed, so a run that painted nothing shows it.
    const auto after = layers();
    int changed = 0;
    for (std::size_t l = 0; l < after.size() && l < before.size(); ++l)
        for (std::size_t i = 0; i < after[l].size() && i < before[l].size(); ++i)
            changed += after[l][i] != before[l][i];
    state.counters["cells_painted"] = changed;
    if (changed == 0) state.SkipWithError("the strokes painted nothing");
}
BENCHMARK(BM_PaintingFrame96)->Unit(benchmark::kMillisecond);

}  // namespace
