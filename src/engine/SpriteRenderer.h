#pragma once
// Sprites: a rectangle of a texture placed in the world.
#include <memory>

#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;               // in texture pixels, origin bottom-left
    Vec2 pivot{0.5f, 0.5f};  // 0..1 across the rect; the object's origin sits here
    float pixelsPerUnit = 100;
    Vec4 border;  // 9-slice borders in pixels: left, bottom, right, top

    // The whole texture (or a part of it) as a sprite.
    static Sprite Of(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100,
                     Vec2 pivot = {0.5f, 0.5f});
    static Sprite Of(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit);
    Vec2 SizeInUnits() const {
        float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
        return {rect.width / ppu, rect.height / ppu};
    }
};

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Renderer {
  public:
    Sprite sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{1, 1};  // world size when sliced; corners keep their pixel size

    // The world box (x, y lower-left, y up) the sprite covers with the object's
    // transform now; empty without a texture.
    Rect WorldBounds() const;

  protected:
    void Collect(std::vector<DrawItem>& out, const Bounds2D& view) override;
    void Emit(Batch& batch, int sub) override;

  private:
    int QuadCount() const;
    // The local rectangle and uv rectangle of quad i (1 simple, 9 sliced).
    void QuadAt(int i, Rect& local, Rect& uv) const;
    Vec3 corners_[4];  // world corners of the whole sprite, found in Collect
};

}  // namespace engine
