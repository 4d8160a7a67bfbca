#pragma once
// A hidden phone-shaped window that draws an app's scene through a main
// camera, for tests of editor screens that show scene content (canvases,
// previews, map views). The GL driver's own allocations, made while it is
// open and freed only at unload, are not leaks of ours: leak checks pause
// from opening to closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/SceneRenderer.h"
#include "support/DriverWindow.h"

namespace testsupport {

class SceneWindow {
  public:
    // Null, with the reason, when no GL window can be had. The main camera
    // is made in the scene current now.
    static std::unique_ptr<SceneWindow> Open(engine::App& app, std::string* error) {
        auto window = OpenDriverWindow(false, error);
        if (!window) return nullptr;
        return std::unique_ptr<SceneWindow>(new SceneWindow(app, std::move(window)));
    }
    ~SceneWindow() {
        renderer_.reset();
        window_.reset();
    }

    engine::Window& Window() { return *window_; }
    engine::Camera* MainCamera() const { return main_; }

    // Lets `settle` frames run and saves the next one to path.
    void Capture(const std::filesystem::path& path, int settle = 3) {
        CaptureFrame(app_, *window_, path, settle);
    }

  private:
    SceneWindow(engine::App& app, DriverWindowPtr window) : app_(app), window_(std::move(window)) {
        window_->AttachTo(app_);
        renderer_ = std::make_unique<engine::SceneRenderer>();
        renderer_->AttachTo(app_);
        main_ = engine::SceneObject::Create("Main Camera")->AddComponent<engine::Camera>();
        main_->isMain = true;
    }

    engine::App& app_;
    DriverWindowPtr window_;
    std::unique_ptr<engine::SceneRenderer> renderer_;
    engine::Camera* main_ = nullptr;
};

}  // namespace testsupport
