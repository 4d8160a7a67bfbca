#pragma once
// Draws the UI's draw list through the engine's batch: each UI texture gets a
// GPU texture of its own (uploaded again when its pixels change), each draw
// batch becomes quads with its clip as a scissor rectangle.
#include <memory>
#include <unordered_map>

#include "core/Geometry.h"
#include "ui/DrawList.h"

namespace engine {
class Texture;
class Material;
using core::RectInt;
}  // namespace engine

namespace ui {

class Root;

class UiRenderer {
  public:
    UiRenderer();
    ~UiRenderer();
    // Draws into the window's screen area (viewport in GL pixels, origin bottom-left).
    void Present(const DrawList& list, float scale, const engine::RectInt& viewport);
    // GPU textures held now (one per live UI texture drawn).
    int TextureCount() const { return int(textures_.size()); }
    long long LastDrawCalls() const { return lastDrawCalls_; }

  private:
    const engine::Texture* Upload(const Texture& t);
    struct Entry {
        std::shared_ptr<engine::Texture> gpu;
        std::uint64_t version = 0;
        int unusedFrames = 0;
    };
    std::unordered_map<std::uint64_t, Entry> textures_;
    std::shared_ptr<engine::Material> normal_, grayed_;
    long long lastDrawCalls_ = 0;
};

}  // namespace ui
