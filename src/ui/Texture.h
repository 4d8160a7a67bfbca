#pragma once
// Pictures as the UI sees them: an RGBA8 image kept on the CPU (so it can be
// drawn without a GL context in tests and uploaded once a renderer exists) and
// regions of it. The renderer keeps its GPU copy keyed by the texture and
// re-uploads when `Version()` changes (the glyph atlas grows).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace engine {
class Image;
class Texture;
}  // namespace engine

namespace ui {

class Texture {
  public:
    Texture(int w, int h);  // transparent black
    static std::shared_ptr<Texture> FromPixels(int w, int h, std::vector<std::uint8_t> rgba);
    // Decodes a PNG or JPG file. Refuses images larger than kMaxSide.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error);
    // A copy of a picture decoded by the engine (its rows bottom-up) in the UI's top-down rows.
    static std::shared_ptr<Texture> FromImage(const engine::Image& img);
    // Shows a GPU texture of the engine (a render target's colour) without a CPU copy.
    // Render targets hold their rows from the bottom up.
    static std::shared_ptr<Texture> FromEngine(std::shared_ptr<engine::Texture> gpu,
                                               bool bottomUp = true);
    const std::shared_ptr<engine::Texture>& EngineTexture() const { return engine_; }
    bool BottomUp() const { return bottomUp_; }
    // A 2x2 opaque white texture shared by every untextured fill.
    static const std::shared_ptr<Texture>& White();

    static constexpr int kMaxSide = 8192;

    int Width() const { return w_; }
    int Height() const { return h_; }
    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    std::uint64_t Version() const { return version_; }
    void Touch() { ++version_; }
    // Grows to a new height keeping the rows it has (the glyph atlas).
    void GrowHeight(int newHeight);
    std::uint64_t Id() const { return id_; }

    // Slot for the renderer's own handle.
    std::uintptr_t gpuHandle = 0;
    std::uint64_t gpuVersion = 0;

  private:
    int w_, h_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    std::uint64_t id_;
    std::shared_ptr<engine::Texture> engine_;
    bool bottomUp_ = false;
};

// A texture or a rectangle of one, in its pixels (y down from the top).
struct TextureRegion {
    std::shared_ptr<Texture> texture;
    Rect rect;
    static TextureRegion Whole(std::shared_ptr<Texture> t) {
        Rect r{0, 0, t ? float(t->Width()) : 0.f, t ? float(t->Height()) : 0.f};
        return {std::move(t), r};
    }
    explicit operator bool() const { return bool(texture); }
};

}  // namespace ui
