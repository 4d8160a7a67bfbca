#pragma once
// The hidden window of the tests that draw on the GPU. The GL driver makes
// allocations of its own from the window's opening on and frees them only at
// unload: they are not leaks of ours, so leak checks pause from a successful
// opening until the holder calls ResumeLeakChecks after closing the window.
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

inline void ResumeLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

// Null, with the reason, when no GL window can be had (leak checks stay on).
inline std::unique_ptr<engine::Window> OpenDriverWindow(bool landscape, std::string* error) {
    engine::WindowOptions o;
    o.width = landscape ? 1280 : 720;
    o.height = landscape ? 720 : 1280;
    o.orientation = landscape ? engine::Orientation::Landscape : engine::Orientation::Portrait;
    o.hidden = true;
    o.vsync = false;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    auto window = engine::Window::Open(o, error);
    if (!window) ResumeLeakChecks();
    return window;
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
