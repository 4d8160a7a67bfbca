#pragma once
// Set-up for tests of the editor's screens: an app with a fixed frame time, a
// scene, a fresh UI root of 720 x 1280 hooked into the app, and the editor
// package added and bound.
#include <gtest/gtest.h>

#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/views/EventEditorBinder.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

class FrameUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app_.GetClock().SetFixedFrameTime(0.05);
        ResetUi();
        ui::Root::Inst().SetScreenSize(720, 1280);
        ui::Root::Inst().Attach(app_);
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        ASSERT_TRUE(r) << r.error;
        EventEditorBinder::BindAll();
    }
    void TearDown() override { ResetUi(); }
    static void ResetUi() {
        UIManager::Reset();
        UIRoot::Reset();
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
    }
    static ui::Root& root() { return ui::Root::Inst(); }
    void Tap(float x, float y) {
        ui::InputEvent e;
        e.type = ui::InputEvent::Type::TouchBegin;
        e.screen = {x, y};
        e.touchId = 1;
        root().HandleInput(e);
        e.type = ui::InputEvent::Type::TouchEnd;
        root().HandleInput(e);
    }

    engine::App app_;
    engine::Scene scene_;
};
