#pragma once
// A hidden 90 x 160 window (one 9:16 screen, headless under SDL_VIDEODRIVER=offscreen)
// shared by the tests of one suite, with helpers to read the drawn frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/Texture.h"
#include "engine/Window.h"
#include "support/HiddenWindowTest.h"

namespace enginetest {

class GfxTest : public testsupport::HiddenWindowTest<90, 160> {
  protected:
    void SetUp() override {
        ASSERT_NE(window_, nullptr);
        window_->UpdateLayout();
        window_->ClearAll();
    }

    static engine::Window& Win() { return *window_; }
    // A solid texture of one colour.
    static std::shared_ptr<engine::Texture> Solid(engine::Color c, int w = 10, int h = 10) {
        return engine::Texture::FromImage(engine::Image(w, h, c.ToRGBA8()));
    }
    static std::string OutPath(const std::string& name) {
        std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
        std::error_code ignored;
        std::filesystem::create_directories(dir, ignored);
        return dir + "/" + name;
    }
};

// Channels as bytes, for readable failures.
struct Rgb {
    int r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
    friend std::ostream& operator<<(std::ostream& os, Rgb c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};
inline Rgb At(const engine::Image& img, int x, int y) {
    std::uint32_t p = img.Pixel(x, y);
    return {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff)};
}
inline bool Close(Rgb a, Rgb b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace enginetest
