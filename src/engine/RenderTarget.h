#pragma once
// An offscreen surface to draw into: a colour texture (usable by sprites, meshes and
// the UI like any other texture) plus a depth buffer.
#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Texture.h"

namespace engine {

class RenderTarget {
  public:
    // Null (logged, *error set) beyond the graphics limit or without a context.
    static std::shared_ptr<RenderTarget> Create(int width, int height,
                                                std::string* error = nullptr);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return color_->Width(); }
    int Height() const { return color_->Height(); }
    const std::shared_ptr<Texture>& ColorTexture() const { return color_; }
    unsigned Framebuffer() const { return fbo_; }

    // Makes this target (or, with null, the window) the one drawn into.
    static void Bind(const RenderTarget* target);
    // Reads the whole target (bottom row first).
    Image ReadPixels() const;
    bool SavePNG(const std::string& path, std::string* error = nullptr) const;

  private:
    RenderTarget() = default;
    std::shared_ptr<Texture> color_;
    unsigned fbo_ = 0;
    unsigned depth_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
