#include "services/images/SaveImage.h"

#include "services/images/CutImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/RenderTarget.h"
#include "support/ExpectedWarnings.h"
#include "support/ImageTestSupport.h"

namespace {

using SaveImageTest = imagetest::ImageTest;

std::uint32_t Rgba(int r, int g, int b, int a) {
    return engine::PackRGBA(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a));
}

TEST(SaveImageScale, SizesAndEdges) {
    struct Case {
        int w, h;
        double sx, sy;
        int rw, rh;
    } cases[] = {
        {512, 512, 0.375, 0, 192, 192},  // y scale 0: the x scale
        {512, 512, 0.375, -1, 192, 192},
        {500, 500, 192.0 / 500, 192.0 / 500, 192, 192},  // no 193 from rounding
        {300, 200, 36.0 / 300, 36.0 / 200, 36, 36},
        {3, 3, 2.5, 0, 8, 8},  // enlarging: ceil
        {7, 5, 1, 1, 7, 5},
    };
    for (const auto& c : cases) {
        const engine::Image out = SaveImage::ScaleTexture(engine::Image(c.w, c.h), c.sx, c.sy);
        EXPECT_EQ(out.Width(), c.rw) << c.w << "x" << c.h << " by " << c.sx;
        EXPECT_EQ(out.Height(), c.rh) << c.w << "x" << c.h << " by " << c.sx;
    }
}

TEST(SaveImageScale, BlendsTheFourNeighbours) {
    // Row 0 of a 512-wide picture: column 2 black, column 3 white.
    engine::Image src(512, 512, Rgba(0, 0, 0, 255));
    src.SetPixel(3, 0, Rgba(255, 255, 255, 255));
    const engine::Image out = SaveImage::ScaleTexture(src, 0.375, 0);
    // x = 1 / 0.375 = 2.667: one third of column 2 and two thirds of column 3.
    const engine::Color c = out.PixelColor(1, 0);
    EXPECT_NEAR(c.r, 2.0 / 3, 1.0 / 255);
    EXPECT_NEAR(c.a, 1, 1e-6);
    EXPECT_NEAR(out.PixelColor(0, 0).r, 0, 1e-6);
}

TEST(SaveImageScale, EnlargingRepeatsTheLastColumnAndRow) {
    engine::Image src(2, 2, Rgba(0, 0, 0, 0));
    src.SetPixel(1, 0, Rgba(255, 0, 0, 255));
    src.SetPixel(1, 1, Rgba(255, 0, 0, 255));
    src.SetPixel(0, 1, Rgba(0, 0, 255, 255));
    const engine::Image out = SaveImage::ScaleTexture(src, 3, 0);  // 6 x 6
    ASSERT_EQ(out.Width(), 6);
    // Beyond the last source column the samples stay on it: pure red, no
    // transparent black read from outside.
    for (int j = 3; j < 6; ++j) EXPECT_EQ(out.Pixel(j, 0), Rgba(255, 0, 0, 255)) << j;
    EXPECT_EQ(out.Pixel(5, 5), Rgba(255, 0, 0, 255));
    EXPECT_EQ(out.Pixel(0, 5), Rgba(0, 0, 255, 255));
}

TEST(SaveImageFlip, MirrorsColumnsOrRows) {
    engine::Image src(3, 2, 0);
    src.SetPixel(0, 0, Rgba(1, 2, 3, 4));
    EXPECT_EQ(SaveImage::horizontalFlipPic(src).Pixel(2, 0), Rgba(1, 2, 3, 4));
    EXPECT_EQ(SaveImage::verticalFlipPic(src).Pixel(0, 1), Rgba(1, 2, 3, 4));
    EXPECT_EQ(SaveImage::TimeName(0).size(), 16u);
}

TEST_F(SaveImageTest, SavesPngsAndNamesFilesInAFolderByTheTime) {
    support::ExpectWarnings(3);
    auto target = engine::RenderTarget::Create(4, 2);
    ASSERT_NE(target, nullptr);
    // Half transparent red everywhere.
    {
        engine::Image fill(4, 2, Rgba(255, 0, 0, 128));
        auto tex = target->ColorTexture();
        tex->MutableImage() = fill;
        tex->Apply();
    }
    struct Case {
        std::string path;  // relative to the test folder
        bool showBG;
        int alpha;
    } cases[] = {
        {"out/a.png", false, 128},
        {"new/folder/b.png", true, 255},  // missing folders are made
        {"shots", false, 128},            // no extension: a folder
    };
    for (const auto& c : cases) {
        const std::string path = (root_ / c.path).string();
        std::string written;
        const engine::Status s =
            SaveImage::SaveRenderTextureToPNG(*target, path, c.showBG, &written);
        ASSERT_TRUE(s.ok()) << s.message();
        if (std::filesystem::path(c.path).has_extension()) {
            EXPECT_EQ(written, path);
        } else {
            EXPECT_EQ(std::filesystem::path(written).parent_path(), path);
            EXPECT_TRUE(std::regex_match(std::filesystem::path(written).filename().string(),
                                         std::regex("[0-9]{16}\\.png")))
                << written;
        }
        auto back = engine::Image::Load(written);
        ASSERT_TRUE(back) << written;
        EXPECT_EQ(back->Width(), 4);
        EXPECT_EQ(int(back->Pixel(0, 0) >> 24), c.alpha) << c.path;
    }
    // A file where the folder should be cannot be written past: a failure, not a crash.
    std::ofstream(root_ / "blocker") << "x";
    const engine::Status bad =
        SaveImage::SaveRenderTextureToPNG(*target, (root_ / "blocker/c.png").string(), false);
    EXPECT_FALSE(bad.ok());
}

TEST(SaveImageTileset, StripsStackFromTheTop) {
    // 600 x 40: three strips, blocks of 64 rows.
    engine::Image src(600, 40, Rgba(0, 0, 0, 0));
    src.SetPixel(0, 39, Rgba(1, 0, 0, 255));    // top-left of strip 0
    src.SetPixel(256, 39, Rgba(2, 0, 0, 255));  // top-left of strip 1
    src.SetPixel(599, 0, Rgba(3, 0, 0, 255));   // bottom-right of strip 2
    const auto out = SaveImage::CutTextureToTileset(src);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->Width(), 256);
    ASSERT_EQ(out->Height(), 192);
    const int top = out->Height() - 1;  // rows are kept bottom first
    EXPECT_EQ(out->Pixel(0, top), Rgba(1, 0, 0, 255));
    EXPECT_EQ(out->Pixel(0, top - 64), Rgba(2, 0, 0, 255));
    EXPECT_EQ(out->Pixel(599 - 512, top - 128 - 39), Rgba(3, 0, 0, 255));
    EXPECT_EQ(out->Pixel(0, top - 40), 0u);  // the rest of a block stays empty
    // Too tall a result is refused.
    EXPECT_FALSE(SaveImage::CutTextureToTileset(engine::Image(256 * 33, 64)));
    EXPECT_TRUE(SaveImage::CutTextureToTileset(engine::Image(256 * 32, 64)));
}

TEST(CutImageHead, SquareOfTheVisibleBoxOfTheFirstCell) {
    // A 64 x 64 sheet: cells of 16 x 16; rows counted from the top.
    auto sheet = [](int left, int top, int w, int h) {
        engine::Image img(64, 64, 0);
        for (int t = top; t < top + h; ++t)
            for (int x = left; x < left + w; ++x) img.SetPixel(x, 63 - t, Rgba(x, t, 0, 255));
        img.SetPixel(40, 63, Rgba(9, 9, 9, 255));  // another cell: not looked at
        return img;
    };
    struct Case {
        int left, top, w, h;
        int side, firstX, firstT;  // the head's top-left pixel came from here
    } cases[] = {
        {2, 3, 10, 4, 4, 5, 3},  // wider: centred across
        {2, 3, 4, 10, 4, 2, 3},  // taller: the top part
        {0, 0, 16, 16, 16, 0, 0},
    };
    for (const auto& c : cases) {
        const engine::Image head = CutImage::CutHead(sheet(c.left, c.top, c.w, c.h));
        ASSERT_EQ(head.Width(), c.side);
        ASSERT_EQ(head.Height(), c.side);
        EXPECT_EQ(head.Pixel(0, c.side - 1), Rgba(c.firstX, c.firstT, 0, 255));
    }
    EXPECT_TRUE(CutImage::CutHead(engine::Image(64, 64, 0)).Empty());
}

}  // namespace
