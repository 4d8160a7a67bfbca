/*
 * Checks images, textures and render targets: PNG and JPG files, refusal of bad input, and the way
 * to the GPU and back. Pixel rows count from the bottom, while image files begin with the top row.
 * A texture has a CPU image and a GPU copy: Apply sends the first up and ReadBack replaces it with
 * the second, so a test can spoil one side and look at the other.
 */
#include "engine/Texture.h"

#include <gtest/gtest.h>

#include <fstream>

#include <SDL2/SDL_image.h>

#include "GfxFixture.h"
#include "engine/Graphics.h"
#include "engine/ImmediateDraw.h"
#include "engine/RenderTarget.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace engine;
using enginetest::At;
using enginetest::GfxTest;
using enginetest::Rgb;

using TextureTest = GfxTest;

TEST_F(TextureTest, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    Image img(7, 5);
    // Every pixel differs from the others, so a swapped row or column shows. Alpha varies too,
    // from 255 down to 255 - 6 * 4 = 231.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) img.SetPixel(x, y, PackRGBA(x * 30, y * 50, 200, 255 - x * y));
    std::string path = OutPath("roundtrip.png");
    std::string error;
    ASSERT_TRUE(img.SavePNG(path, &error)) << error;
    auto back = Image::Load(path, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->Width(), 7);
    ASSERT_EQ(back->Height(), 5);
    // This form of std::equal takes its length from the first range alone, so the sizes must have
    // been asserted first.
    EXPECT_TRUE(std::equal(img.Pixels().begin(), img.Pixels().end(), back->Pixels().begin()));

    // In memory too, and through a texture.
    auto bytes = img.EncodePNG(&error);
    ASSERT_TRUE(bytes) << error;
    auto tex = Texture::Decode(*bytes, &error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->GetImage().Pixel(6, 4), img.Pixel(6, 4));

    // The file's first row is the picture's top: our row Height()-1.
    Image topRed(2, 2, PackRGBA(0, 0, 255, 255));
    // Row 1 of two is the upper one, so this is the top-left pixel and the rest stay blue.
    topRed.SetPixel(0, 1, PackRGBA(255, 0, 0, 255));
    ASSERT_TRUE(topRed.SavePNG(path));
    // Read with SDL2_image directly, since a flip made in both saving and loading would cancel out
    // in a round trip.
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha, so byte 0 is the red of
    // the first pixel whatever format the loader chose.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(static_cast<std::uint8_t*>(rgba->pixels)[0], 255);  // top-left is red
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

TEST_F(TextureTest, JpegDecodesToRgba8) {
    // A JPG written by SDL2_image itself: an orange picture, read back near that colour.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 240, 120, 20, 255));
    std::string path = OutPath("orange.jpg");
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    std::string error;
    auto tex = Texture::Load(path, &error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->Width(), 16);
    EXPECT_EQ(tex->Height(), 8);
    Color c = tex->GetPixel(8, 4);
    // JPG is lossy, hence the tolerance of 8 steps in 255. It stores no alpha, so that has to come
    // out fully opaque.
    EXPECT_NEAR(c.r * 255, 240, 8);
    EXPECT_NEAR(c.g * 255, 120, 8);
    EXPECT_NEAR(c.b * 255, 20, 8);
    EXPECT_EQ(c.a, 1.0f);
}

TEST_F(TextureTest, DamagedFileIsRefusedWithAMessage) {
    support::ExpectWarnings(3);
    std::string path = OutPath("damaged.png");
    {
        // The text opens with the eight-byte PNG signature, so the file looks like a PNG until its
        // contents are read. The block closes the stream before the load.
        std::ofstream f(path, std::ios::binary);
        f << "\x89PNG\r\n\x1a\n garbage";
    }
    std::string error;
    EXPECT_EQ(Texture::Load(path, &error), nullptr);
    EXPECT_FALSE(error.empty());
    std::vector<std::uint8_t> junk(64, 7);
    EXPECT_EQ(Texture::Decode(junk, &error), nullptr);
    EXPECT_EQ(Texture::Load(OutPath("no-such-file.png"), &error), nullptr);
}

TEST_F(TextureTest, SizeBeyondTheGraphicsLimitIsRefused) {
    support::ExpectWarnings(4);
    const int limit = Graphics::MaxTextureSize();
    ASSERT_GT(limit, 0);
    std::string error;
    // One past the limit on a single side is enough to be refused: the width here, the height for
    // the render target below.
    EXPECT_EQ(Texture::Create(limit + 1, 4, &error), nullptr);
    EXPECT_NE(error.find("limit"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(RenderTarget::Create(4, limit + 1, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Texture::Create(0, 4, &error), nullptr);
    // Two negative sides have a positive product, 9, so a test of the area alone would let this
    // through.
    EXPECT_EQ(Texture::Create(-3, -3, &error), nullptr);
    // A size within the limit still works; where the limit is below 4096, the limit itself is
    // tried.
    EXPECT_NE(Texture::Create(limit >= 4096 ? 4096 : limit, 1), nullptr);
}

TEST_F(TextureTest, PixelsWrittenAndAppliedReachTheGpu) {
    auto tex = Texture::Create(4, 4);
    ASSERT_TRUE(tex);
    tex->SetPixel(1, 2, Color{1, 0, 0, 1});
    tex->Apply();
    tex->MutableImage().SetPixel(1, 2, 0);  // forget the CPU copy...
    tex->ReadBack();                        // ...and fetch it from the GPU
    EXPECT_EQ(tex->GetPixel(1, 2), (Color{1, 0, 0, 1}));
    EXPECT_EQ(tex->GetPixel(99, 99), Color::Clear());  // out of range reads nothing

    // A CPU copy of another size never goes up: the upload would write past the
    // texture's storage or leave part of it stale.
    support::ExpectWarnings(2);
    // One copy is too large, 64 pixels for a texture of 16, and one is empty. Each refused upload
    // gives one of the two expected warnings, and each ReadBack restores a 4 by 4 copy before the
    // next pass.
    for (Image other : {Image(8, 8, 0xff00ff00u), Image()}) {
        tex->MutableImage() = std::move(other);
        tex->Apply();
        EXPECT_EQ(tex->Width(), 4);
        tex->ReadBack();
        EXPECT_EQ(tex->GetImage().Width(), 4) << "the read-back copy has the texture's size";
        EXPECT_EQ(tex->GetPixel(1, 2), (Color{1, 0, 0, 1})) << "the GPU kept its pixels";
    }
}

TEST_F(TextureTest, RenderTargetReadBackShowsWhatWasDrawn) {
    auto rt = RenderTarget::Create(16, 8);
    ASSERT_TRUE(rt);
    {
        // The projection maps 16 by 8 units onto 16 by 8 pixels, so one unit is one pixel. The
        // block ends the drawing object before the target is read.
        ImmediateDraw d(rt.get(), Mat4::Ortho(0, 16, 0, 8, -1, 1));
        d.SetBlend(BlendMode::Opaque);
        d.Rect({0, 0, 16, 8}, Color::Black());
        d.Rect({0, 0, 8, 8}, Color{1, 0, 0, 1});
        // The half units run the line through the pixel centres of row 7, the top one.
        d.Line({0.5f, 7.5f, 0}, {15.5f, 7.5f, 0}, Color{0, 1, 0, 1});
    }
    Image img = rt->ReadPixels();
    EXPECT_EQ(At(img, 2, 2), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(img, 12, 2), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(img, 12, 7), (Rgb{0, 255, 0}));  // the line along the top row
    // The target's texture can be read like any other.
    rt->ColorTexture()->ReadBack();
    EXPECT_EQ(rt->ColorTexture()->GetPixel(2, 2), (Color{1, 0, 0, 1}));
    std::string error;
    EXPECT_TRUE(rt->SavePNG(OutPath("target.png"), &error)) << error;
}

TEST(Image, BilinearScalingBlendsNeighbours) {
    Image img(2, 1);
    img.SetPixel(0, 0, PackRGBA(0, 0, 0, 255));
    img.SetPixel(1, 0, PackRGBA(200, 200, 200, 255));
    // With pixel centres lined up, output pixel i samples the source at (i + 0.5) * 2 / 4 - 0.5.
    // Pixel 1 falls at 0.25, so 200 * 0.25 = 50; pixels 0 and 3 fall outside the centres and take
    // the edge values.
    Image big = img.ScaledBilinear(4, 1);
    EXPECT_EQ(big.Pixel(0, 0) & 0xff, 0u);
    EXPECT_EQ(big.Pixel(3, 0) & 0xff, 200u);
    EXPECT_EQ(big.Pixel(1, 0) & 0xff, 50u);
    // A negative side, or one past kMaxDimension, gives an empty image.
    EXPECT_TRUE(Image(-1, 5).Empty());
    EXPECT_TRUE(Image(Image::kMaxDimension + 1, 1).Empty());
}

}  // namespace
