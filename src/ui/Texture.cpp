#include "ui/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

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
