#pragma once
// A hidden window (for textures) and a scratch project folder for the image-cache
// tests, with helpers that write small PNG files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Config.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "services/images/GM.h"
#include "support/HiddenWindowTest.h"

namespace imagetest {

class ImageTest : public testsupport::HiddenWindowTest<64, 64> {
  protected:
    static void TearDownTestSuite() {
        GM::TextureDispose();
        HiddenWindowTest::TearDownTestSuite();
    }
    void SetUp() override {
        ASSERT_NE(window_, nullptr);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "images" / info->name();
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        Config::Reset();
        Config::isGame = false;
        Config::ProjectPath = (root_ / "project").string();
        Config::Platform p = Config::DesktopPlatform();
        p.rootPath = (root_ / "root").string() + "/";
        Config::SetPlatform(p);
        GM::TextureDispose();
    }
    void TearDown() override {
        GM::TextureDispose();
        Config::Reset();
    }

    // Writes a w x h PNG of one colour and answers its path.
    std::string WritePng(const std::string& relative, int w, int h,
                         std::uint32_t rgba = 0xff0000ffu) {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        engine::Image img(w, h, rgba);
        EXPECT_TRUE(img.SavePNG(path.string()));
        return path.string();
    }

    std::filesystem::path root_;
};

}  // namespace imagetest
