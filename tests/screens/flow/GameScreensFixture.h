/*
 * Sets up a complete game around each test and takes it down again. The bool parameter chooses the
 * orientation, true for landscape. SetUp opens the window before it touches the UI roots, then
 * fills Config, SingleData and the save; TearDown removes the screens first, then the UI roots,
 * and the window only after those. The input helpers send a controller event and then step frames,
 * so the screens have had time to respond when a test looks at them.
 */
#pragma once
// The game screens on a hidden window of a game's shape, with a small project
// in memory (terms, goods, weapons, a hero) and a private save folder; toasts
// are recorded. Screens are pushed on the real navigator and driven by the
// controller's handler lists, frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/DatabaseModels.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "data/SystemModels.h"
#include "engine/Scene.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "screens/ScreenCommon.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/input/GameInputUICtrl.h"
#include "support/RunUIShotWindow.h"
#include "support/ScratchFiles.h"
#include "ui/Input.h"

class GameScreens : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // Set before the window opens, since the result of adding the UI package is already asked
        // for right after Open.
        engine::Resources::SetFolder(std::filesystem::path(VELLOMAR_SHIPPED_ASSETS_DIR));
        std::string error;
        shots = testsupport::RunUIShotWindow::Open(GetParam(), &error);
        // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does,
        // with shots null.
        if (!shots) GTEST_SKIP() << "no GL window: " << error;
        ASSERT_TRUE(shots->PackageAdded()) << shots->PackageError();
        scene_ = std::make_unique<engine::Scene>();
        // A landscape game lays its screens out as the program does at start.
        if (GetParam()) UIRoot::ChangeToLand();
        root_ = testsupport::ScratchDir();
        Config::Platform platform;
        platform.appDataFolder = (root_ / "app").string();
        platform.rootPath = (root_ / "sd").string() + "/";
        Config::SetPlatform(platform);
        PopupManager::SetCompoment([this](const std::string& text) {
            toasts.push_back(text);
            auto view = std::make_shared<ui::Component>();
            view->SetSize(100, 40);
            return view;
        });
        auto system = std::make_shared<SystemModel>();
        // Run on the fresh record before it is shared, so the screens see it only afterwards.
        system->CheckData();
        SingleData::system = system;
        SingleData::items = std::make_shared<RecordList<GoodsModel>>();
        SingleData::weapons = std::make_shared<RecordList<WeaponModel>>();
        SingleData::armors = std::make_shared<RecordList<ArmorModel>>();
        // Two switch names and two variable names, as many as the values the save gets below.
        SingleData::switches = std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"门已开", "见过村长"});
        SingleData::variables =
            std::make_shared<std::vector<std::string>>(std::vector<std::string>{"金币", "步数"});
        save = std::make_shared<ArchiveModel>();
        save->switches = {0, 1};
        save->variables = {10, 0};
        save->btnsc = {ButtonBind(2, -1, 0), ButtonBind(2, -1, 0)};
        SingleData::archve = save;
        // Goods 3 has the price -1 and is described as having no marked price, which gives the
        // screens an unpriced entry beside the normal ones.
        AddGoods(1, "回复药", 50, "回复少量生命。");
        AddGoods(2, "解毒草", 20, "解除中毒。");
        AddGoods(3, "古老钥匙", -1, "没有标价的东西。");
        AddWeapon(1, "铁剑", 300, "普通的铁剑。");
    }
    void TearDown() override {
        // After a skipped SetUp there is no window, and none of the screen state cleared below was
        // built.
        if (!shots) return;
        // The screens go while the UI roots, the data and the window they use still exist.
        StateManager::DestroyOnQuit();
        GameInputUICtrl::Dispose();
        GameRunUICtrl::screens = {};
        GameRunUICtrl::isRun = 0;
        PopupManager::Reset();
        UIManager::Reset();
        UIRoot::Reset();
        // The scene is released before the window.
        scene_.reset();
        Config::isDebug = false;
        DataManager::Reset();
        shots.reset();
        Config::Reset();
        engine::Resources::SetFolder(std::nullopt);
    }

    void AddGoods(int id, const std::string& name, int price, const std::string& about) {
        GoodsModel goods;
        goods.id = id;
        goods.name = name;
        goods.prince = price;
        goods.describe = about;
        goods.icon = id;
        SingleData::items->push_back(goods);
    }
    // Weapon icons start after 16, so weapon 1 gets icon 17 while goods 1 gets icon 1.
    void AddWeapon(int id, const std::string& name, int price, const std::string& about) {
        WeaponModel weapon;
        weapon.id = id;
        weapon.name = name;
        weapon.prince = price;
        weapon.describe = about;
        weapon.icon = 16 + id;
        SingleData::weapons->push_back(weapon);
    }
    void Step(int frames = 2) { shots->App().Step(frames); }
    GameInputUICtrl& Input() { return *GameInputUICtrl::Inst(); }
    // One push of the stick: the direction goes to every bound screen.
    void Move(InputType dir, int times = 1) {
        // The stick is released and a frame stepped after every push, so Move(DOWN, 2) is two
        // separate pushes and not one held direction.
        for (int i = 0; i < times; ++i) {
            Input().JoystickStart();
            Input().JoystickMove(Push(dir));
            Step(1);
            Input().JoystickEnd();
            Step(1);
        }
    }
    // Up is positive y for the stick. A value that is no direction gives the centred stick.
    static ui::Vec2 Push(InputType dir) {
        switch (dir) {
            case InputType::UP:
                return {0, 1};
            case InputType::DOWN:
                return {0, -1};
            case InputType::LEFT:
                return {-1, 0};
            case InputType::RIGHT:
                return {1, 0};
            default:
                return {0, 0};
        }
    }
    void Fire() {
        Input().FireClick();
        Step(2);
    }
    void Menu() {
        Input().MenuClick();
        Step(2);
    }
    // A tap (touch down and up) at a point of the root, in pixels.
    static void Tap(ui::Vec2 at) {
        ui::InputEvent e;
        e.type = ui::InputEvent::Type::TouchBegin;
        e.screen = at;
        ui::Root::Inst().HandleInput(e);
        e.type = ui::InputEvent::Type::TouchEnd;
        ui::Root::Inst().HandleInput(e);
    }
    UState* Top() { return StateManager::Instance()->CurState(); }
    // Landscape pictures get a suffix, so MenuScreen becomes MenuScreen_Land.png and the two
    // orientations do not overwrite each other.
    void Shoot(const std::string& name) {
        const auto dir = std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "runui-screens";
        shots->Capture(dir / (name + (GetParam() ? "_Land" : "") + ".png"));
    }

    // Declared before scene_, and members are destroyed in reverse order, so the window outlives
    // the scene even without TearDown.
    std::unique_ptr<testsupport::RunUIShotWindow> shots;
    std::unique_ptr<engine::Scene> scene_;
    std::filesystem::path root_;
    std::shared_ptr<ArchiveModel> save;
    std::vector<std::string> toasts;
};
