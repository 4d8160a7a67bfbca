#pragma once
// A hidden window of a game's shape (portrait 720 x 1280 or landscape
// 1280 x 720) with an app, the UI root and the running game's package "RunUI"
// added and its view classes registered for that orientation, for tests that
// draw game screens and save them as PNGs for a person to look at. Everything
// it set up is undone before the app and the GL context go.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Config.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "screens/views/RunUIBinder.h"
#include "screens/views/RunUIConfig.h"
#include "support/DriverWindow.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace testsupport {

class RunUIShotWindow {
  public:
    // Null, with the reason, when no GL window can be had (the test skips then).
    static std::unique_ptr<RunUIShotWindow> Open(bool land, std::string* error) {
        auto window = OpenDriverWindow(land, error);
        if (!window) return nullptr;
        return std::unique_ptr<RunUIShotWindow>(new RunUIShotWindow(std::move(window), land));
    }
    ~RunUIShotWindow() {
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        SingleData::Reset();
        Config::isLand = false;
        app_.reset();
        window_.reset();
    }

    engine::App& App() { return *app_; }
    bool PackageAdded() const { return added_; }
    const std::string& PackageError() const { return packageError_; }
    float Width() const { return land_ ? 1280.f : 720.f; }
    float Height() const { return land_ ? 720.f : 1280.f; }

    // A page of the screen's size over a plain backdrop standing for the map.
    std::shared_ptr<ui::Component> Page(ui::Color32 background = {0x4a, 0x7a, 0x4e, 255}) const {
        auto page = std::make_shared<ui::Component>();
        page->SetSize(Width(), Height());
        auto bg = std::make_shared<ui::Graph>();
        bg->DrawRect(Width(), Height(), 0, {0, 0, 0, 0}, background);
        page->AddChild(bg);
        return page;
    }
    void Capture(const std::filesystem::path& path, int settle = 3) {
        CaptureFrame(*app_, *window_, path, settle);
    }
    void Shoot(const std::shared_ptr<ui::Component>& page, const std::filesystem::path& path,
               int settle = 3) {
        ui::Root::Inst().NormalLayer()->AddChild(page);
        Capture(path, settle);
        page->RemoveFromParent();
        page->Dispose();
    }

  private:
    RunUIShotWindow(DriverWindowPtr window, bool land)
        : window_(std::move(window)), app_(std::make_unique<engine::App>()), land_(land) {
        app_->GetClock().SetFixedFrameTime(1.0 / 60);
        window_->AttachTo(*app_);
        ui::Root::Inst().Attach(*app_);
        ui::Root::Inst().SetContentScale(Width(), Height());
        Config::isLand = land;
        auto r =
            ui::Package::AddPackage((engine::Resources::Folder() / RunUIConfig::kFolder).string());
        added_ = bool(r);
        if (!added_) packageError_ = r.error;
        if (added_) RunUIBinder::BindAll();
    }

    DriverWindowPtr window_;
    std::unique_ptr<engine::App> app_;
    bool land_;
    bool added_ = false;
    std::string packageError_;
};

}  // namespace testsupport
