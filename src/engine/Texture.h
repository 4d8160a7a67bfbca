#pragma once
// GPU textures, RGBA8 with point filtering, each keeping its pixels on the CPU side
// too so callers can read and write them (SetPixel, then Apply to upload). The
// atlas's pages are the exception: they live on the GPU only, and their CPU
// copy stays empty until a ReadBack fills it.
//
// A size beyond the GL limit (GL_MAX_TEXTURE_SIZE) is refused: the factory answers
// null, logs, and says why in *error. Pixel (0, 0) is the bottom-left corner.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/Image.h"

namespace engine {

enum class TextureFilter { Point, Bilinear };

class Texture {
  public:
    static std::shared_ptr<Texture> Create(int width, int height, std::string* error = nullptr);
    static std::shared_ptr<Texture> FromImage(Image image, std::string* error = nullptr);
    // Decodes a PNG or JPG file or bytes.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes,
                                           std::string* error = nullptr);
    // A 1 x 1 white texture shared by untextured drawing.
    static const std::shared_ptr<Texture>& White();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    unsigned GlId() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // The CPU copy; changes reach the GPU with Apply(), which refuses a copy
    // whose size is no longer the texture's.
    const Image& GetImage() const { return image_; }
    Image& MutableImage() { return image_; }
    Color GetPixel(int x, int y) const { return image_.PixelColor(x, y); }
    void SetPixel(int x, int y, Color c) { image_.SetPixel(x, y, c.ToRGBA8()); }
    void Apply();
    // Reads the GPU copy back into the CPU copy (after drawing into a render target).
    void ReadBack();

    void SetFilter(TextureFilter f);
    TextureFilter Filter() const { return filter_; }

  private:
    friend class RenderTarget;
    friend class Atlas;
    Texture() = default;
    static std::shared_ptr<Texture> Make(Image image, std::string* error);
    // Storage on the GPU alone, of undefined content (an atlas page).
    static std::shared_ptr<Texture> CreateOnGpu(int width, int height, std::string* error);
    static std::shared_ptr<Texture> Upload(std::shared_ptr<Texture> t, const void* pixels,
                                           std::string* error);

    Image image_;
    int width_ = 0, height_ = 0;
    unsigned id_ = 0;
    std::uint64_t generation_ = 0;
    TextureFilter filter_ = TextureFilter::Point;
    std::string name_;
    // Bumped whenever the GPU copy changes, so a copy of it elsewhere knows it is stale.
    std::uint64_t version_ = 0;
    // Drawn into on the GPU (a render target's colour) or an atlas page: never copied
    // into an atlas.
    bool keepApart_ = false;
    // The atlas copy, kept by the atlas (see Atlas.h); serial 0: none.
    struct AtlasPlace {
        std::uint64_t serial = 0, version = 0;
        int page = 0, shelf = 0, x = 0, y = 0, width = 0, height = 0;
        const Texture* pageTexture = nullptr;
        std::uint16_t sheet[4] = {0, 0, 0, 0};
    };
    mutable AtlasPlace atlas_;
};

}  // namespace engine
