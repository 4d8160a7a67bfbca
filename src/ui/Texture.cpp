/*
 * Makes UI textures from raw pixels, image files, engine images or an existing engine texture. A
 * file goes through Load, which limits its size, then FromImage, which turns the rows top-down,
 * then FromPixels, which checks the buffer; failure at any of these gives null. Textures built
 * from pixels keep four bytes per pixel here, while those from FromEngine hold only the engine's
 * texture.
 */
#include "ui/Texture.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/Image.h"
#include "engine/Texture.h"

namespace ui {

namespace {
// Incremented without a lock, so textures must not be created on several threads at once.
std::uint64_t nextTextureId = 1;
}

Texture::Texture(int w, int h)
    : w_(w), h_(h), pixels_(std::size_t(w) * std::size_t(h) * 4, 0), id_(nextTextureId++) {}

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, std::vector<std::uint8_t> rgba) {
    // The buffer must match the size exactly at four bytes per pixel: 2 x 2 needs 16 bytes.
    if (w <= 0 || h <= 0 || rgba.size() != std::size_t(w) * std::size_t(h) * 4) return nullptr;
    auto t = std::make_shared<Texture>(0, 0);
    t->w_ = w;
    t->h_ = h;
    t->pixels_ = std::move(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    // A PNG names its size in its header: refuse a huge one before decoding it.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // Enough for the PNG signature (8 bytes), the first chunk's length and type (8), and the
        // big-endian width at 16 and height at 20. Bytes 00 00 04 00 read as 1024.
        unsigned char head[24] = {};
        std::size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (n == sizeof head && std::memcmp(head, sig, 8) == 0) {
            auto be = [&](int o) {
                return (std::uint32_t(head[o]) << 24) | (std::uint32_t(head[o + 1]) << 16) |
                       (std::uint32_t(head[o + 2]) << 8) | head[o + 3];
            };
            std::uint32_t w = be(16), h = be(20);
            if (w > std::uint32_t(kMaxSide) || h > std::uint32_t(kMaxSide)) {
                if (error)
                    *error = "image \"" + path + "\" is " + std::to_string(w) + " x " +
                             std::to_string(h) + ", larger than " + std::to_string(kMaxSide);
                return nullptr;
            }
        }
    }
    // Decoding is the engine's (SDL2_image); the UI keeps its rows top-down.
    std::string why;
    std::optional<engine::Image> img = engine::Image::Load(path, &why);
    if (!img) {
        if (error) *error = "cannot decode image " + why;
        return nullptr;
    }
    // Other formats skip the header test, so the limit is applied again to the decoded size.
    if (img->Width() > kMaxSide || img->Height() > kMaxSide) {
        if (error)
            *error = "image \"" + path + "\" is " + std::to_string(img->Width()) + " x " +
                     std::to_string(img->Height()) + ", larger than " + std::to_string(kMaxSide);
        return nullptr;
    }
    return FromImage(*img);
}

std::shared_ptr<Texture> Texture::FromImage(const engine::Image& img) {
    if (img.Empty()) return nullptr;
    const int w = img.Width(), h = img.Height();
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    // The engine image starts with its bottom row: with a height of 3, row 0 here is copied from
    // row 2 there.
    for (int y = 0; y < h; ++y)
        std::memcpy(px.data() + std::size_t(y) * w * 4, img.Data() + std::size_t(h - 1 - y) * w,
                    std::size_t(w) * 4);
    return FromPixels(w, h, std::move(px));
}

std::shared_ptr<Texture> Texture::FromEngine(std::shared_ptr<engine::Texture> gpu, bool bottomUp) {
    if (!gpu) return nullptr;
    auto t = std::make_shared<Texture>(0, 0);
    t->w_ = gpu->Width();
    t->h_ = gpu->Height();
    t->engine_ = std::move(gpu);
    t->bottomUp_ = bottomUp;
    return t;
}

// Only ever grows. The width is unchanged, so existing rows keep their place, and the added ones
// start as zero bytes. The raised version_ marks the content as changed.
void Texture::GrowHeight(int newHeight) {
    if (newHeight <= h_) return;
    pixels_.resize(std::size_t(w_) * newHeight * 4, 0);
    h_ = newHeight;
    ++version_;
}

const std::shared_ptr<Texture>& Texture::White() {
    // Built on first use and then shared: 2 x 2 pixels, all 16 bytes at 255.
    static std::shared_ptr<Texture> white = FromPixels(2, 2, std::vector<std::uint8_t>(16, 255));
    return white;
}

}  // namespace ui
