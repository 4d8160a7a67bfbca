/*
 * Checks that a picture's top row comes first in a UI texture, whether it arrives from an engine
 * image or through a PNG file. A small image with distinct rows is built, converted both ways and
 * compared byte by byte, and an empty image or a missing file must give null.
 */
#include "ui/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Image.h"
#include "engine/Math.h"

namespace {

namespace fs = std::filesystem;

// The engine keeps rows bottom-up, the UI top-down: a picture read either way
// must show its top row at the UI's y 0.
engine::Image TopRedBottomBlue() {
    // Unequal sides would expose swapped axes, and the half-transparent bottom row shows that
    // alpha survives.
    engine::Image img(3, 2);
    for (int x = 0; x < 3; ++x) {
        img.SetPixel(x, 1, engine::PackRGBA(255, 0, 0, 255));  // top (engine y up)
        img.SetPixel(x, 0, engine::PackRGBA(0, 0, 255, 128));  // bottom
    }
    return img;
}

// Pixels are four bytes each in tight rows, so index 3 + x is the second row. The sizes are
// asserted before the buffer is indexed.
void ExpectTopRed(const ui::Texture& t) {
    ASSERT_EQ(t.Width(), 3);
    ASSERT_EQ(t.Height(), 2);
    const auto& px = t.Pixels();
    const std::uint8_t top[4] = {255, 0, 0, 255}, bottom[4] = {0, 0, 255, 128};
    for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(px[std::size_t(x) * 4 + c], top[c]);
            EXPECT_EQ(px[std::size_t(3 + x) * 4 + c], bottom[c]);
        }
}

TEST(TextureTest, PicturesFromTheEngineAndFromFilesKeepTheirTopRowFirst) {
    engine::Image img = TopRedBottomBlue();
    auto direct = ui::Texture::FromImage(img);
    ASSERT_NE(direct, nullptr);
    ExpectTopRed(*direct);

    fs::path dir = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "ui-texture";
    fs::create_directories(dir);
    std::string path = (dir / "rows.png").string(), error;
    ASSERT_TRUE(img.SavePNG(path, &error)) << error;
    auto loaded = ui::Texture::Load(path, &error);
    ASSERT_NE(loaded, nullptr) << error;
    ExpectTopRed(*loaded);

    EXPECT_EQ(ui::Texture::FromImage(engine::Image()), nullptr);
    EXPECT_EQ(ui::Texture::Load((dir / "missing.png").string(), &error), nullptr);
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

}  // namespace
