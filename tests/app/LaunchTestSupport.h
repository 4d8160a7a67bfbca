/*
 * Gives each launch test a start-up that runs without a device and without outside services. SetUp
 * fills a temporary folder, points the engine at it and replaces start-up's seams by lambdas that
 * store what they receive in the fixture's members. A test then writes config.txt, calls Place and
 * steps the app, and reads the members to see what start-up did and in which frame. The stored
 * callbacks let the test decide when a permission is answered. Much of the state involved is
 * static, so TearDown resets it class by class before the folder goes.
 */
#pragma once
// A private install tree per test (config.txt, the UI packages, the text
// resources, optionally the template project's files at its root, as a
// published game has them), an app with a fixed frame time, a UI root, and
// start-up's outside services replaced by recorders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/UStateStack.h"
#include "services/bridges/FileOperate.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/TextField.h"
#include "ui/Timers.h"

namespace fs = std::filesystem;

class LaunchFixture : public ::testing::Test {
  protected:
    // The folder comes from the build as a macro. Tests copy from it and write only to their own
    // tree.
    static inline const fs::path kShipped = VELLOMAR_SHIPPED_ASSETS_DIR;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run at the same time out of each
        // other's folders.
        tree_ = fs::temp_directory_path() /
                ("vellomar-launch-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(tree_);
        fs::create_directories(tree_);
        // Folders and single files are mixed here, so only the parent is created and the copy
        // makes the last part.
        for (const char* part :
             {"UI/EventEditor", "UI/RunUI", "UI/EmojiRes", "English.json", "EnglishUI.xml"}) {
            fs::create_directories((tree_ / part).parent_path());
            fs::copy(kShipped / part, tree_ / part, fs::copy_options::recursive);
        }
        engine::Resources::SetFolder(tree_);
        Config::Platform platform;
        platform.appDataFolder = (tree_ / "app").string();
        platform.rootPath = (tree_ / "sd").string() + "/";
        Config::SetPlatform(platform);
        app_.GetClock().SetFixedFrameTime(0.05);
        ui::Root::Inst().SetScreenSize(720, 1280);
        ui::Root::Inst().Attach(app_);
        FileOperate::ServeDataAssets();
        PopupManager::HookDataToasts();
        // Reset comes before the seams are replaced, so that it can't undo the recorders.
        Launch::Reset();
        auto& s = Launch::Seams();
        s.requestPermissions = [this](const std::vector<std::string>& list,
                                      std::function<void(bool)> answer) {
            permissions_ = list;
            answer_ = std::move(answer);
        };
        s.loadPackedData = [this](const std::string& path, std::function<void()> finish) {
            // Keeps the frame of the read, so that a test can check when it came as well as how
            // often. The finish callback is stored and not called: a load stays open.
            packedReads_.push_back(frame_);
            packedPath_ = path;
            finishPacked_ = std::move(finish);
        };
        s.quit = [this](const std::string& message) { quits_.push_back(message); };
        s.startAnalytics = [this] { ++analytics_; };
        // Counts at the beginning of a frame, so whatever happens inside the first frame is
        // recorded as 1.
        app_.AddFrameBeginHook([this] { ++frame_; });
    }

    void TearDown() override {
        Launch::Reset();
        DialogManager::Reset();
        PopupManager::Reset();
        UIManager::Reset();
        UIRoot::Reset();
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        ui::Package::SetStringsSource(std::nullopt);
        EventConst::Reset();
        DataManager::Reset();
        SingleData::Reset();
        DataHooks::Reset();
        Config::Reset();
        FileOperate::ResetForTests();
        engine::Resources::SetFolder(std::nullopt);
        // With an error code the removal reports a failure without throwing, so a file that can't
        // be deleted doesn't fail the test.
        std::error_code ec;
        fs::remove_all(tree_, ec);
    }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((tree_ / name).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // when Write returns. Binary mode keeps the line ends as given.
        std::ofstream(tree_ / name, std::ios::binary) << text;
    }
    // The template project's folders at the tree's root, as a published game holds them.
    void AddTemplateGame() {
        for (const auto& entry : fs::directory_iterator(kShipped / "NewProject"))
            fs::copy(entry.path(), tree_ / entry.path().filename(), fs::copy_options::recursive);
    }
    // Places the start component; its start step runs in the next frame.
    Launch* Place() {
        launch_ = engine::SceneObject::Create("Launch")->AddComponent<Launch>();
        return launch_;
    }
    // The screens on the navigator's stack, bottom first.
    std::vector<std::string> Screens() {
        std::vector<std::string> names;
        StateManager* m = StateManager::Instance();
        // Without a navigator or a stack the list is simply empty, which lets tests ask before any
        // screen exists.
        UStateStack* stack = m ? m->stack() : nullptr;
        for (int i = 0; stack && i < stack->Count(); ++i)
            names.push_back(stack->At(i)->Object()->Name());
        return names;
    }

    engine::App app_;
    engine::Scene scene_;
    fs::path tree_;
    // Not owned: it belongs to the scene object made in Place, and is stale once a test destroys
    // that object until Place runs again.
    Launch* launch_ = nullptr;
    long long frame_ = 0;
    std::vector<std::string> permissions_;
    std::function<void(bool)> answer_;
    std::vector<long long> packedReads_;
    std::string packedPath_;
    std::function<void()> finishPacked_;
    std::vector<std::string> quits_;
    int analytics_ = 0;
};
