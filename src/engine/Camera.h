#pragma once
// Orthographic cameras. A camera looks toward +z from its object's position; it
// sees orthographicSize world units above and below its centre, and as far to the
// sides as its pixel rectangle's shape allows.
//
// Coordinates: screen points are pixels of the game's screen (Screen, or the target
// texture when there is one) with the origin at the bottom-left; viewport points are
// 0..1 across the camera's rectangle; a point's z is its distance along +z from the
// camera (world z - camera z).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Batch.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/RenderTarget.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"

namespace engine {

enum class ClearFlags { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
  public:
    float orthographicSize = 5;
    float nearClip = 0.3f;
    float farClip = 1000;
    Rect rect{0, 0, 1, 1};  // normalised viewport
    Color backgroundColor = Color::Black();
    ClearFlags clearFlags = ClearFlags::SolidColor;
    float depth = 0;  // cameras render by ascending depth
    std::uint32_t cullingMask = 0xffffffffu;
    std::shared_ptr<RenderTarget> targetTexture;
    // Each rendered frame passes through this material (its _MainTex is the frame).
    std::shared_ptr<Material> postProcess;
    // The main camera is the first enabled one marked so.
    bool isMain = false;

    static Camera* Main();
    // Enabled cameras on active objects, by ascending depth, then creation.
    static const std::vector<Camera*>& All();

    // Size of the screen this camera draws into: the target's or the game screen's.
    int TargetWidth() const;
    int TargetHeight() const;
    // The camera's rectangle in target pixels.
    RectInt PixelRect() const;
    float Aspect() const;
    // What the camera sees, in world units (centred on the camera).
    Vec2 HalfExtents() const;
    // The world rectangle it sees (axis-aligned; enough for culling).
    Bounds2D WorldView() const;
    Mat4 ViewProjection() const;

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const {
        return ViewportToScreenPoint(WorldToViewportPoint(world));
    }
    Vec3 ScreenToWorldPoint(Vec3 screen) const {
        return ViewportToWorldPoint(ScreenToViewportPoint(screen));
    }

    // Drawing in this camera's world space after its renderers (overlays, grids).
    using PostRender = std::function<void(Batch&, const Camera&)>;
    int AddPostRender(PostRender fn);
    void RemovePostRender(int id);

  protected:
    // Enabling puts the camera in the rendering list; subclasses hook in below.
    void OnEnable() final;
    void OnDisable() final;
    virtual void OnCameraEnable() {}
    virtual void OnCameraDisable() {}

  private:
    friend class SceneRenderer;
    std::vector<std::pair<int, PostRender>> postRenders_;
    int nextPostRender_ = 1;
    std::shared_ptr<RenderTarget> postTarget_;  // the frame before its post-process pass
};

}  // namespace engine
