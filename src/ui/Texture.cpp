#include "ui/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>

#include "engine/Texture.h"

namespace ui {

namespace {
std::uint64_t nextTextureId = 1;
}

Texture::Texture(int w, int h)
    : w_(w), h_(h), pixels_(std::size_t(w) * std::size_t(h) * 4, 0), id_(nextTextureId++) {}

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, std::vector<std::uint8_t> rgba) {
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
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        if (error) *error = "cannot decode image \"" + path + "\": " + IMG_GetError();
        return nullptr;
    }
    if (s->w > kMaxSide || s->h > kMaxSide) {
        if (error)
            *error = "image \"" + path + "\" is " + std::to_string(s->w) + " x " +
                     std::to_string(s->h) + ", larger than " + std::to_string(kMaxSide);
        SDL_FreeSurface(s);
        return nullptr;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // RGBA bytes
    SDL_FreeSurface(s);
    if (!c) {
        if (error) *error = "cannot convert image \"" + path + "\"";
        return nullptr;
    }
    std::vector<std::uint8_t> px(std::size_t(c->w) * c->h * 4);
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y)
        std::memcpy(px.data() + std::size_t(y) * c->w * 4,
                    static_cast<std::uint8_t*>(c->pixels) + std::size_t(y) * c->pitch,
                    std::size_t(c->w) * 4);
    SDL_UnlockSurface(c);
    auto t = FromPixels(c->w, c->h, std::move(px));
    SDL_FreeSurface(c);
    return t;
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

void Texture::GrowHeight(int newHeight) {
    if (newHeight <= h_) return;
    pixels_.resize(std::size_t(w_) * newHeight * 4, 0);
    h_ = newHeight;
    ++version_;
}

const std::shared_ptr<Texture>& Texture::White() {
    static std::shared_ptr<Texture> white = FromPixels(2, 2, std::vector<std::uint8_t>(16, 255));
    return white;
}

}  // namespace ui
