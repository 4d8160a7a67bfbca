#pragma once
// A running game's screens without a window: an app with a fixed frame time, a
// UI root of the game's shape with the "RunUI" package added and bound, a
// project made in code (a system record, a start map served by a fake map
// source) and a world of recording fakes with a standing hero. Screens are
// pushed on the real navigator and stepped frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Config.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/input/GameInputUICtrl.h"
#include "screens/items/GameGoodsUICtrl.h"
#include "screens/views/RunUIBinder.h"
#include "screens/views/RunUIConfig.h"
#include "support/RuntimeFakes.h"
#include "ui/Input.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace screentest {

// What the HUD's world was asked, and a standing hero.
struct WorldLog {
    std::vector<std::string> calls;
    IDeviceInput* heroInput = nullptr;
    FighterHud* fighterHud = nullptr;
    rt::FakeMaps maps;
    std::shared_ptr<rt::FakeActor> hero = std::make_shared<rt::FakeActor>();
};

class FakeWorld : public HudWorld {
  public:
    explicit FakeWorld(WorldLog& log) : log_(log) {}
    RuntimePorts Ports() override {
        RuntimePorts p;
        p.maps = &log_.maps;
        return p;
    }
    std::shared_ptr<MapActor> Hero() override { return log_.hero; }
    void SetHeroInput(IDeviceInput* input) override { log_.heroInput = input; }
    void ChangeHeroModel(int role) override {
        log_.calls.push_back("model " + std::to_string(role));
    }
    void HeroFire() override { log_.calls.push_back("fire"); }
    void SetFighterHud(FighterHud* hud) override { log_.fighterHud = hud; }
    bool HeroUseGood(const GoodsModel& good) override {
        log_.calls.push_back("use " + std::to_string(good.id));
        return true;
    }
    void PauseBullets(bool paused) override {
        log_.calls.push_back(paused ? "bullets paused" : "bullets resumed");
    }
    void StopBullets() override { log_.calls.push_back("bullets stopped"); }
    // The camera shows world (x, y) at window pixel (100 x, 100 y) from the bottom.
    std::optional<core::Vec2> WorldToScreen(core::Vec3 w) const override {
        return core::Vec2{w.x * 100, w.y * 100};
    }

  private:
    WorldLog& log_;
};

class ScreenTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        ResetAll();
        app_.GetClock().SetFixedFrameTime(kDt);
        const bool land = Landscape();
        Config::isLand = land;
        ui::Root::Inst().SetScreenSize(land ? 1280 : 720, land ? 720 : 1280);
        ui::Root::Inst().SetContentScale(land ? 1280 : 720, land ? 720 : 1280);
        ui::Root::Inst().Attach(app_);
        auto r =
            ui::Package::AddPackage((engine::Resources::Folder() / RunUIConfig::kFolder).string());
        ASSERT_TRUE(r) << r.error;
        RunUIBinder::BindAll();
        SingleData::system = std::make_shared<SystemModel>();
        SingleData::system->StartMapID = 1;
        SingleData::system->StartPos = 9;
        SingleData::comeves = std::make_shared<RecordList<CommonEvModel>>();
        SingleData::stuffs = std::make_shared<RecordList<MapElementModel>>();
        world_.maps.maps[1] = MapInfoModel(8, 8, 0, 1, "", "");
        GameRunUICtrl::SetWorldFactory([this] { return std::make_unique<FakeWorld>(world_); });
        PopupManager::SetCompoment([this](const std::string& text) {
            toasts.push_back(text);
            auto view = std::make_shared<ui::Component>();
            view->SetSize(100, 40);
            return view;
        });
    }
    std::string LastToast() const { return toasts.empty() ? std::string() : toasts.back(); }
    void TearDown() override { ResetAll(); }
    virtual bool Landscape() const { return false; }

    void ResetAll() {
        StateManager::DestroyOnQuit();
        GameInputUICtrl::Dispose();
        GameRunUICtrl::SetWorldFactory(nullptr);
        GameRunUICtrl::screens = {};
        GameGoodsUICtrl::useGood = nullptr;
        GameRunUICtrl::isRun = 0;
        PopupManager::Reset();
        UIManager::Reset();
        UIRoot::Reset();
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        SingleData::Reset();
        Config::isLand = false;
        Config::isDebug = false;
    }

    // A new game on the HUD, entered.
    GameRunUICtrl* StartHud() {
        auto* hud = GameBaseUICtrl::CreateK<GameRunUICtrl>(GameRunUICtrl::Info{});
        StateManager::Instance()->Push(hud);
        app_.Frame();
        EXPECT_TRUE(hud->isRunning());
        return hud;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app_.Frame();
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

    engine::App app_;
    engine::Scene scene_;
    WorldLog world_;
    std::vector<std::string> toasts;
};

}  // namespace screentest
