#pragma once
// The hidden window of the tests that draw on the GPU. The GL driver makes
// allocations of its own from the window's opening on and frees them only at
// unload: they are not leaks of ours, so leak checks pause while a window
// opened here is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/App.h"
#include "engine/Window.h"

namespace testsupport {

inline void LeakChecks(bool on) {
#if defined(__SANITIZE_ADDRESS__)
    if (on)
        __lsan_enable();
    else
        __lsan_disable();
#else
    (void)on;
#endif
}

struct CloseDriverWindow {
    void operator()(engine::Window* window) const {
        delete window;
        LeakChecks(true);
    }
};
using DriverWindowPtr = std::unique_ptr<engine::Window, CloseDriverWindow>;

// A hidden phone-sized window; null, with the reason, when no GL window can
// be had.
inline DriverWindowPtr OpenDriverWindow(bool landscape, std::string* error) {
    engine::WindowOptions o;
    o.width = landscape ? 1280 : 720;
    o.height = landscape ? 720 : 1280;
    o.orientation = landscape ? engine::Orientation::Landscape : engine::Orientation::Portrait;
    o.hidden = true;
    o.vsync = false;
    LeakChecks(false);
    auto window = engine::Window::Open(o, error);
    if (!window) {
        LeakChecks(true);
        return nullptr;
    }
    return DriverWindowPtr(window.release());
}

// Lets `settle` frames run and saves the next one to path.
inline void CaptureFrame(engine::App& app, engine::Window& window,
                         const std::filesystem::path& path, int settle) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    app.Step(settle);
    std::filesystem::remove(path);
    window.RequestScreenshot(path.string());
    app.Step(1);
    EXPECT_TRUE(window.ScreenshotTaken()) << path << ": " << window.ScreenshotError();
}

}  // namespace testsupport
