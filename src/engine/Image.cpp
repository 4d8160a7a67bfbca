#include "engine/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {
std::optional<Image> FromSurface(SDL_Surface* loaded, std::string* error) {
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    if (loaded->w > Image::kMaxDimension || loaded->h > Image::kMaxDimension) {
        if (error) *error = "image too large";
        SDL_FreeSurface(loaded);
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::memcpy(img.Data() + (rgba->h - 1 - y) * rgba->w, src, rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

// A surface over a top-down copy of the pixels; the caller frees both.
SDL_Surface* ToSurface(const Image& img, std::vector<std::uint32_t>& topDown) {
    topDown.resize(static_cast<std::size_t>(img.Width()) * img.Height());
    for (int y = 0; y < img.Height(); ++y)
        std::memcpy(topDown.data() + y * img.Width(),
                    img.Data() + (img.Height() - 1 - y) * img.Width(), img.Width() * 4);
    return SDL_CreateRGBSurfaceWithFormatFrom(topDown.data(), img.Width(), img.Height(), 32,
                                              img.Width() * 4, SDL_PIXELFORMAT_RGBA32);
}
}  // namespace

Image::Image(int width, int height, std::uint32_t fill) {
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * height, fill);
}

std::optional<Image> Image::Load(const std::string& path, std::string* error) {
    std::optional<Image> img = FromSurface(IMG_Load(path.c_str()), error);
    if (!img && error) *error = path + ": " + *error;
    return img;
}

std::optional<Image> Image::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        if (error) *error = "no image data, or too much";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    return FromSurface(IMG_Load_RW(rw, 1), error);
}

bool Image::SavePNG(const std::string& path, std::string* error) const {
    if (Empty()) {
        if (error) *error = "empty image";
        return false;
    }
    std::vector<std::uint32_t> topDown;
    SDL_Surface* s = ToSurface(*this, topDown);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    std::string temp = path + ".tmp";
    int rc = IMG_SavePNG(s, temp.c_str());
    SDL_FreeSurface(s);
    if (rc != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        if (error) *error = path + ": " + (rc != 0 ? IMG_GetError() : "could not replace the file");
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> Image::EncodePNG(std::string* error) const {
    if (Empty()) {
        if (error) *error = "empty image";
        return std::nullopt;
    }
    std::vector<std::uint32_t> topDown;
    SDL_Surface* s = ToSurface(*this, topDown);
    // An auto-growing memory stream does not exist in SDL2; size generously and trim.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(Width()) * Height() * 4 + Height() +
                                  65536);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    int rc = IMG_SavePNG_RW(s, rw, 0);
    Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || size <= 0) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(size));
    return out;
}

std::uint32_t Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Image::SetPixel(int x, int y, std::uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = rgba;
}

void Image::FlipRows() {
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + y * width_, pixels_.begin() + (y + 1) * width_,
                         pixels_.begin() + (height_ - 1 - y) * width_);
}

Image Image::ScaledBilinear(int width, int height) const {
    Image out(width, height);
    if (out.Empty() || Empty()) return out;
    for (int y = 0; y < height; ++y) {
        float fy = std::max(0.0f, (y + 0.5f) * height_ / height - 0.5f);
        int y0 = std::min(static_cast<int>(fy), height_ - 1), y1 = std::min(y0 + 1, height_ - 1);
        float ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            float fx = std::max(0.0f, (x + 0.5f) * width_ / width - 0.5f);
            int x0 = std::min(static_cast<int>(fx), width_ - 1), x1 = std::min(x0 + 1, width_ - 1);
            float tx = fx - x0;
            std::uint32_t p[4] = {Pixel(x0, y0), Pixel(x1, y0), Pixel(x0, y1), Pixel(x1, y1)};
            std::uint32_t result = 0;
            for (int ch = 0; ch < 4; ++ch) {
                auto c = [&](int i) { return static_cast<float>((p[i] >> (ch * 8)) & 0xff); };
                float top = c(0) + (c(1) - c(0)) * tx, bottom = c(2) + (c(3) - c(2)) * tx;
                result |= static_cast<std::uint32_t>(std::lround(top + (bottom - top) * ty))
                          << (ch * 8);
            }
            out.SetPixel(x, y, result);
        }
    }
    return out;
}

}  // namespace engine
