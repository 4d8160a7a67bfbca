#pragma once
// Renders the scene's cameras, by ascending depth, into the window or their target
// textures. Attached to an App it runs in the Render phase at order 0 (the UI draws
// after it, at order 100).
//
// Per camera: clear as its flags say; collect the enabled renderers on its culling
// mask's layers that overlap its view; sort them (opaque first; then sorting order
// ascending, z descending, creation order); draw them through the shared batch; run
// its post-render drawing; and, when it has a post-process material, pass the
// picture through it into the real target.
#include <vector>

#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Renderer.h"

namespace engine {

class Window;

class SceneRenderer {
  public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Hooks the rendering into the frame and adds a "render" section to the state dump
    // (screen, cameras, items and draw calls of the last frame).
    void AttachTo(App& app);
    // Renders every camera (the Render hook calls this).
    void RenderAll();
    void Render(Camera& camera);
    // Draws the enabled renderers of root and its descendants, in the scene's order,
    // through viewProjection into target's viewport (null target: the window), with
    // no culling; only the depth inside the viewport is cleared first. The projection
    // decides which z survive (keep the subtree's z inside its near and far). The UI uses it to
    // show scene objects inside a panel (it puts them on the UI layer 5, which the scene cameras
    // leave out of their mask).
    void RenderSubtree(const SceneObject& root, const RenderTarget* target, RectInt viewport,
                       const Mat4& viewProjection);

    // The two CPU steps of Render, apart (benchmarks measure them without the GPU):
    // collect and sort the camera's items, then put them into the batch.
    int Prepare(const Camera& camera);
    void EmitPrepared(Batch& batch);

    // Items drawn by the last RenderAll, and the draw calls it made.
    int LastItemCount() const { return lastItems_; }
    long long LastDrawCalls() const { return lastDrawCalls_; }

  private:
    std::vector<DrawItem> items_;
    App* app_ = nullptr;
    HookId hook_ = 0;
    std::uint64_t dumpSection_ = 0;
    int lastItems_ = 0;
    long long lastDrawCalls_ = 0;
};

}  // namespace engine
