/*
 * Gives a test its own folder tree, named after its suite and test, and points the process-wide
 * configuration at it. The second fixture builds on the first: it adds the app and UI singletons
 * and swaps the list screen's seams for lambdas that write into the fixture's vectors. A test then
 * drives frames through the settle helpers, which wait for the worker threads before they step the
 * app, and reads the recorded vectors. Because the lambdas hold the fixture's address, tear-down
 * has to put the default seams back before the fixture dies.
 */
#pragma once
// Set-up for the project screens' tests: a private root folder and app data
// folder per test, the shipped assets as the install tree, an app with a fixed
// frame time and a UI root, the editor package bound, toasts recorded, and the
// screens' outside services replaced by recorders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/UStateStack.h"
#include "frame/views/EventEditorBinder.h"
#include "mapengine/ResCreator.h"
#include "projects/create/ProjectCreateUIController.h"
#include "projects/list/ProjectListUIController.h"
#include "projects/more/SettingUIController.h"
#include "services/bridges/FileOperate.h"
#include "services/zip/ZipProxy.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace projecttest {

namespace fs = std::filesystem;

// The stream is a temporary, so the text is flushed and closed by the end of the statement and can
// be read back at once. An existing file is replaced.
inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, the same as an empty one, so a test that cares must
// check existence separately.
inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Folders and configuration only: no app, no UI (the file logic's tests).
class ProjectFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        tree_ = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "projects" /
                (std::string(info->test_suite_name()) + "." + info->name());
        // Leftovers of an earlier run are removed here and not in TearDown, so the files of the
        // last run stay on disk to look at. The error code keeps a failed removal from throwing.
        std::error_code ec;
        fs::remove_all(tree_, ec);
        fs::create_directories(tree_);
        Config::Reset();
        Config::Platform platform;
        platform.appDataFolder = (tree_ / "app").string();
        // The root path ends in a slash, while the app data folder is given without one.
        platform.rootPath = (tree_ / "root").string() + "/";
        platform.assetBase = "/!/assets";
        Config::SetPlatform(platform);
        Config::isGame = false;
        fs::create_directories(tree_ / "app");
        fs::create_directories(tree_ / "root");
    }
    void TearDown() override {
        Config::Reset();
        DataManager::Reset();
    }
    fs::path Root() const { return tree_ / "root"; }
    fs::path AppData() const { return tree_ / "app"; }
    // A project folder in the root folder.
    std::string MakeProject(const std::string& name) {
        fs::create_directories(Root() / name / "data");
        WriteFile(Root() / name / "data" / "version.json", R"({"version":"1.5"})");
        return (Root() / name).string();
    }
    fs::path tree_;
};

// The app, the UI and the recorders on top.
class ProjectScreenTest : public ProjectFolderTest {
  protected:
    void SetUp() override {
        ProjectFolderTest::SetUp();
        engine::Resources::SetFolder(fs::path(VELLOMAR_SHIPPED_ASSETS_DIR));
        // Each stepped frame counts as 0.05 s whatever the machine's speed, so 20 frames make one
        // second of app time.
        app_.GetClock().SetFixedFrameTime(0.05);
        ui::Root::Inst().SetScreenSize(720, 1280);
        ui::Root::Inst().Attach(app_);
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        // A fatal failure here ends the set-up and skips the test body, but TearDown still runs.
        ASSERT_TRUE(r) << r.error;
        EventEditorBinder::BindAll();
        // The text is recorded and the real editor toast is still built, so tests can check either
        // one.
        PopupManager::SetCompoment([this](const std::string& text) {
            toasts_.push_back(text);
            return PopupManager::EditorToast(text);
        });
        auto& list = ProjectListUIController::Seams();
        list = ProjectListUIController::DefaultSeams();
        // Nothing is fetched and no answer comes by itself: the test calls answers_[i] to answer
        // requests_[i], at the moment it chooses.
        list.request = [this](const std::string& url,
                              std::function<void(const DownloadResponse&)> answer) {
            requests_.push_back(url);
            answers_.push_back(std::move(answer));
        };
        list.createMapList = [this](std::shared_ptr<ProjectListItemModel> entry) -> UState* {
            opened_.push_back(entry);
            return nullptr;
        };
        list.quit = [this] { ++quits_; };
        SettingUIController::Seams() = SettingUIController::DefaultSeams();
        ProjectCreateUIController::Seams() = ProjectCreateUIController::DefaultSeams();
    }
    void TearDown() override {
        // Background jobs must finish first, since they could otherwise still be using the
        // managers that are reset below. The base tear-down comes last because it clears the
        // configuration.
        ZipProxy::WaitIdle();
        FileOperate::WaitForWorker();
        StateManager::DestroyOnQuit();
        ProjectListUIController::Seams() = ProjectListUIController::DefaultSeams();
        SettingUIController::Seams() = SettingUIController::DefaultSeams();
        ProjectCreateUIController::Seams() = ProjectCreateUIController::DefaultSeams();
        DialogManager::Reset();
        PopupManager::Reset();
        UIManager::Reset();
        UIRoot::Reset();
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        ResCreator::Reset();
        FileOperate::ResetForTests();
        engine::Resources::SetFolder(std::nullopt);
        ProjectFolderTest::TearDown();
    }
    // Frames until the file service and the zip jobs have answered.
    void Settle(int frames = 12) {
        for (int i = 0; i < frames; ++i) {
            // The workers finish first, then the zip result is collected, then a frame runs. The
            // passes repeat because one answer may start the next job.
            FileOperate::WaitForWorker();
            ZipProxy::WaitIdle();
            ZipProxy::checkoutZipProxy();
            app_.Step(1);
        }
    }
    // Frames until the wait overlay has gone: the file plug-in copies on a
    // thread of its own, whose answer may take longer than a few fast frames.
    void SettleWhileWaiting() {
        // The limit is real time, not frame time. Reaching it raises no failure here; the test's
        // own checks then see the unfinished state.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (DialogManager::isWait() && std::chrono::steady_clock::now() < limit) {
            Settle(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Settle(4);
    }
    static DownloadResponse Answer(const std::string& text) {
        DownloadResponse r;
        r.body.assign(text.begin(), text.end());
        return r;
    }
    // The screens on the navigator's stack, bottom first.
    static std::vector<std::string> Screens() {
        std::vector<std::string> names;
        UStateStack* stack = StateManager::Instance()->stack();
        // Without a stack the loop does not run and the list comes back empty.
        for (int i = 0; stack && i < stack->Count(); ++i)
            names.push_back(stack->At(i)->Object()->Name());
        return names;
    }
    static NormalDialogUIController* OpenDialog(UState* over) {
        // Looks at direct children only and returns the first running dialog; finished ones are
        // passed over.
        for (UState* child : over->children())
            if (auto* d = dynamic_cast<NormalDialogUIController*>(child))
                if (d->isRunning()) return d;
        return nullptr;
    }
    static void Click(ui::Object* o) { o->DispatchEvent(ui::Events::kClick); }

    engine::App app_;
    engine::Scene scene_;
    std::vector<std::string> toasts_;
    std::vector<std::string> requests_;
    // Kept in step with requests_: both grow by one for each request.
    std::vector<std::function<void(const DownloadResponse&)>> answers_;
    std::vector<std::shared_ptr<ProjectListItemModel>> opened_;
    int quits_ = 0;
};

}  // namespace projecttest
