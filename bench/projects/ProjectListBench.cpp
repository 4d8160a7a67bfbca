// Opening the project list with 200 projects: reading the list file, checking
// each folder, building the screen and drawing its first frame of rows
// (headless, without a GL window). Goal: under 50 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/Config.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/views/EventEditorBinder.h"
#include "mapengine/ResCreator.h"
#include "projects/list/ProjectListFile.h"
#include "projects/list/ProjectListUIController.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace fs = std::filesystem;

// Times pushing the project list screen and stepping the frame that lays it out. The setup saves a
// list of 200 projects with real folders in a temporary tree and brings up a headless app; each
// pass then destroys the screen untimed, so the next push starts afresh. The library may call this
// function several times in one process while it settles on an iteration count, so the tree is
// cleared first and the shared singletons are reset at the end.
static void BM_OpenProjectListWith200Projects(benchmark::State& state) {
    const fs::path tree =
        fs::temp_directory_path() / ("vellomar-list-bench-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    Config::Platform platform;
    platform.appDataFolder = (tree / "app").string();
    platform.rootPath = (tree / "root").string() + "/";
    Config::SetPlatform(platform);
    Config::isGame = false;
    ProjectListModel model;
    for (int i = 0; i < 200; ++i) {
        const fs::path folder = tree / "root" / ("project" + std::to_string(i));
        // The folders must exist on disk, because opening the list checks each one.
        fs::create_directories(folder / "data");
        model.list.push_back(
            {"Project " + std::to_string(i), folder.string(), "1700000000", i * 60});
    }
    bool unreadable = false;
    ProjectListFile::Save(model, unreadable);

    engine::Resources::SetFolder(fs::path(VELLOMAR_ASSETS_FOR_BENCH));
    engine::App app;
    app.GetClock().SetFixedFrameTime(1.0 / 60);
    engine::Scene scene;
    ui::Root::Inst().SetScreenSize(720, 1280);
    ui::Root::Inst().Attach(app);
    ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
    EventEditorBinder::BindAll();
    auto& seams = ProjectListUIController::Seams();
    // The stub drops the request and its callback, so the time does not depend on a network.
    seams.request = [](const std::string&, std::function<void(const DownloadResponse&)>) {};

    for (auto _ : state) {
        StateManager::Instance()->Push(BaseController::CreateK<ProjectListUIController>());
        app.Step(1);  // the push, the first layout and drawing of the rows
        state.PauseTiming();
        // The step after the teardown lets the app run a frame without the screen before timing
        // resumes.
        StateManager::DestroyOnQuit();
        app.Step(1);
        state.ResumeTiming();
    }
    // seams is a reference, so this assignment puts the defaults back in the controller itself.
    seams = ProjectListUIController::DefaultSeams();
    DialogManager::Reset();
    PopupManager::Reset();
    UIManager::Reset();
    UIRoot::Reset();
    ui::Root::Reset();
    ui::Timers::Reset();
    ui::Package::RemoveAllPackages();
    ui::Package::ClearPackageItemExtensions();
    ResCreator::Reset();
    Config::Reset();
    DataManager::Reset();
    fs::remove_all(tree);
}
BENCHMARK(BM_OpenProjectListWith200Projects)->Unit(benchmark::kMillisecond);
