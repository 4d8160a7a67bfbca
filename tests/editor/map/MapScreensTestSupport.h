/*
 * Gives the map screens' tests a fixture that builds the whole environment in SetUp() and takes it
 * down in TearDown(). Much of what it sets is global (configuration, clock, UI root, packages,
 * seams), so whatever SetUp() installs has to be undone, or it would leak into the next test.
 * Tests reach the project through the path helpers, send input with Click(), and read the effects
 * from the files, the navigator's stack and the recorder fields.
 */
#pragma once
// Set-up for the map screens' tests: a private root and app data folder per
// test with a copy of the template project in it, an app with a fixed frame
// time and a UI root, the editor package bound, toasts recorded, and the map
// list's outside services replaced by recorders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "editor/map/MapCreateUIController.h"
#include "editor/map/MapListUIController.h"
#include "engine/App.h"
#include "engine/Clock.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/UStateStack.h"
#include "frame/views/EventEditorBinder.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace maptest {

namespace fs = std::filesystem;

// Creates the folder when needed and replaces an existing file. Binary mode keeps line ends as
// given, so files can be compared byte by byte.
inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that can't be opened gives an empty string, on which the JSON parser then throws.
inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The records' writer leaves a null field out; either form means none.
inline bool IsNone(const nlohmann::json& object, const char* key) {
    // The key is looked up first, because operator[] on a const JSON object must not be used with
    // a missing key.
    return !object.contains(key) || object[key].is_null();
}

class MapScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // One folder per suite and test name, so tests don't share files. It is emptied at the
        // start rather than at the end, which leaves the files of a finished run there to look at.
        tree_ = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "editor-map" /
                (std::string(info->test_suite_name()) + "." + info->name());
        std::error_code ec;
        fs::remove_all(tree_, ec);
        fs::create_directories(tree_ / "app");
        fs::create_directories(tree_ / "root");
        // Tests edit this copy; the shipped template stays as it is. The root folder has to exist
        // by now.
        fs::copy(fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject", Project(),
                 fs::copy_options::recursive);
        Config::Reset();
        Config::Platform platform;
        platform.appDataFolder = (tree_ / "app").string();
        platform.rootPath = (tree_ / "root").string() + "/";
        platform.assetBase = "/!/assets";
        Config::SetPlatform(platform);
        Config::isGame = false;
        Config::ProjectPath = Project().string();
        // Pinned before any screen opens, so that time measured from opening starts at second 0.
        engine::WallClock::Pin(Second(0));

        engine::Resources::SetFolder(fs::path(VELLOMAR_SHIPPED_ASSETS_DIR));
        // The step counts in the tests rest on this value: Step(12) is 0.6 s.
        app_.GetClock().SetFixedFrameTime(0.05);
        ui::Root::Inst().SetScreenSize(720, 1280);
        ui::Root::Inst().Attach(app_);
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        // A fatal failure here keeps the test body from running; TearDown() runs all the same.
        ASSERT_TRUE(r) << r.error;
        EventEditorBinder::BindAll();
        PopupManager::SetCompoment([this](const std::string& text) {
            toasts_.push_back(text);
            return PopupManager::EditorToast(text);
        });
        PopupManager::HookDataToasts();
        // Starts from the defaults, then replaces just the two that would lead to other screens. A
        // test may replace more after this, as the backup test does.
        auto& seams = MapListUIController::Seams();
        seams = MapListUIController::DefaultSeams();
        // Records the id and returns no screen, so the list stays on top after a map is opened.
        seams.createMapEditor = [this](int mapId) -> UState* {
            editors_.push_back(mapId);
            return nullptr;
        };
        seams.openDatabase = [this] { ++databaseOpened_; };
        MapCreateUIController::Seams() = MapCreateUIController::DefaultSeams();
    }
    void TearDown() override {
        // The screens go first, while the seams, packages and data they may use are still in
        // place. The resets below also drop the callbacks that hold this fixture's address.
        StateManager::DestroyOnQuit();
        MapListUIController::Seams() = MapListUIController::DefaultSeams();
        MapCreateUIController::Seams() = MapCreateUIController::DefaultSeams();
        DialogManager::Reset();
        PopupManager::Reset();
        UIManager::Reset();
        UIRoot::Reset();
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        engine::Resources::SetFolder(std::nullopt);
        engine::WallClock::Pin(std::nullopt);
        SingleData::Reset();
        Config::Reset();
        DataManager::Reset();
        DataHooks::SetToast({});
    }

    // Fifty years of 365 days lie between the clock's zero and second 0, so the times are far from
    // zero, while two results differ by exactly the seconds given.
    static engine::WallClock::TimePoint Second(int s) {
        return engine::WallClock::TimePoint{} + std::chrono::hours(24 * 365 * 50) +
               std::chrono::seconds(s);
    }
    fs::path Project() const { return tree_ / "root" / "Proj"; }
    fs::path DataFile(const std::string& name) const { return Project() / "data" / name; }
    fs::path Statistics() const { return tree_ / "app" / "statis.data"; }

    // The timer matters for the backup: with -1 none is asked for before a version change, with
    // the default of 60 it is.
    ProjectListItemModel Entry(int timer = 60) const {
        return {"Proj", Project().string(), "1700000000", timer};
    }
    // The screens on the navigator's stack, bottom first.
    static std::vector<std::string> Screens() {
        std::vector<std::string> names;
        UStateStack* stack = StateManager::Instance()->stack();
        for (int i = 0; stack && i < stack->Count(); ++i)
            names.push_back(stack->At(i)->Object()->Name());
        return names;
    }
    static NormalDialogUIController* OpenDialog(UState* over) {
        // A dialog may still be among the children when it no longer runs; that one is passed
        // over.
        for (UState* child : over->children())
            if (auto* d = dynamic_cast<NormalDialogUIController*>(child))
                if (d->isRunning()) return d;
        return nullptr;
    }
    // Goes straight to the object without a hit test, so it works on a covered or hidden button
    // too.
    static void Click(ui::Object* o) { o->DispatchEvent(ui::Events::kClick); }

    engine::App app_;
    engine::Scene scene_;
    fs::path tree_;
    std::vector<std::string> toasts_;
    std::vector<int> editors_;
    int databaseOpened_ = 0;
};

}  // namespace maptest
