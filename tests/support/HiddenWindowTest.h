#pragma once
// A test fixture with one hidden W x H window (headless under
// SDL_VIDEODRIVER=offscreen), opened once for the suite. A fixture that must
// free textures before the window goes names its own TearDownTestSuite and
// calls this one last.
#include <gtest/gtest.h>

#include <string>

#include "engine/Window.h"

namespace testsupport {

template <int W, int H>
class HiddenWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::WindowOptions o;
        o.width = W;
        o.height = H;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        window_ = engine::Window::Open(o, &error).release();
        ASSERT_NE(window_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    static inline engine::Window* window_ = nullptr;
};

}  // namespace testsupport
