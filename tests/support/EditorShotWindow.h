#pragma once
// A hidden phone-shaped window with an app, the UI root and the editor package
// attached, for tests that draw editor views and save them as PNGs for a person
// to look at. Everything it set up is undone before the app and the GL context
// go, in the order the toolkit needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "frame/views/EventEditorBinder.h"
#include "support/DriverWindow.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace testsupport {

class EditorShotWindow {
  public:
    // Null, with the reason, when no GL window can be had (the test skips then).
    static std::unique_ptr<EditorShotWindow> Open(std::string* error) {
        auto window = OpenDriverWindow(false, error);
        if (!window) return nullptr;
        return std::unique_ptr<EditorShotWindow>(new EditorShotWindow(std::move(window)));
    }
    ~EditorShotWindow() {
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        SingleData::Reset();
        app_.reset();
        window_.reset();
    }

    engine::App& App() { return *app_; }
    // Whether the editor package was added and its view classes registered.
    bool PackageAdded() const { return added_; }
    const std::string& PackageError() const { return packageError_; }

    // A page of the phone's size with a plain background of the given colour.
    static std::shared_ptr<ui::Component> Page(ui::Color32 background = {0xee, 0xf2, 0xf5, 255}) {
        auto page = std::make_shared<ui::Component>();
        page->SetSize(720, 1280);
        auto bg = std::make_shared<ui::Graph>();
        bg->DrawRect(720, 1280, 0, {0, 0, 0, 0}, background);
        page->AddChild(bg);
        return page;
    }

    // Lets `settle` frames run (gear tweens) and saves the next frame to path.
    void Capture(const std::filesystem::path& path, int settle = 3) {
        CaptureFrame(*app_, *window_, path, settle);
    }
    // Shows the page on the normal layer, captures it and takes it away again.
    void Shoot(const std::shared_ptr<ui::Component>& page, const std::filesystem::path& path,
               int settle = 3) {
        ui::Root::Inst().NormalLayer()->AddChild(page);
        Capture(path, settle);
        page->RemoveFromParent();
        page->Dispose();
    }

  private:
    explicit EditorShotWindow(DriverWindowPtr window)
        : window_(std::move(window)), app_(std::make_unique<engine::App>()) {
        app_->GetClock().SetFixedFrameTime(1.0 / 60);
        window_->AttachTo(*app_);
        ui::Root::Inst().Attach(*app_);
        ui::Root::Inst().SetContentScale(720, 1280);
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        added_ = bool(r);
        if (!added_) packageError_ = r.error;
        if (added_) EventEditorBinder::BindAll();
    }

    DriverWindowPtr window_;
    std::unique_ptr<engine::App> app_;
    bool added_ = false;
    std::string packageError_;
};

}  // namespace testsupport
