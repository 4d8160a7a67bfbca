#pragma once
// A test fixture with one hidden W x H window (headless under
// SDL_VIDEODRIVER=offscreen), opened once for the suite. A fixture that must
// free textures before the window goes names its own TearDownTestSuite and
// calls this one last.
#include <gtest/gtest.h>

#include <string>

#include "engine/Window.h"

namespace testsupport {

// A hidden window of the size for a suite (the caller deletes it); the suite
// fails without one.
inline engine::Window* OpenSuiteWindow(int width, int height) {
    engine::WindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    engine::Window* window = engine::Window::Open(o, &error).release();
    EXPECT_NE(window, nullptr) << error;
    return window;
}

template <int W, int H>
class HiddenWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { window_ = OpenSuiteWindow(W, H); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    static inline engine::Window* window_ = nullptr;
};

}  // namespace testsupport
