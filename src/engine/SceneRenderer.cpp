/*
 * Draws the cameras one after another through the single shared Batch, once per Render phase after
 * AttachTo. Render picks the target and viewport, clears, lets Prepare fill items_ and
 * EmitPrepared feed them to the batch, then flushes. RenderSubtree takes the same path for one
 * branch of the scene. Both refill the one items_ vector, so EmitPrepared always draws whatever
 * was collected last. The counters shown in the state dump are set by RenderAll.
 */
#include "engine/SceneRenderer.h"

#include <algorithm>

#include "engine/Graphics.h"
#include "engine/StateDump.h"
#include "engine/Window.h"

namespace engine {

// The raw app_ pointer is only compared until it proves to be the current App, so an App that has
// already gone is never called. A renderer that was never attached has nothing to remove.
SceneRenderer::~SceneRenderer() {
    if (app_ && App::Current() == app_) {
        app_->RemoveHook(hook_);
        app_->GetStateDump().Remove(dumpSection_);
    }
}

void SceneRenderer::AttachTo(App& app) {
    app_ = &app;
    hook_ = app.AddHook(
        Phase::Render, [this] { RenderAll(); }, 0, "scene-render");
    dumpSection_ = app.GetStateDump().Add("render", [this](std::string& out) {
        out += "screen " + std::to_string(Screen::Width()) + " x " +
               std::to_string(Screen::Height()) + "\n";
        if (const Window* w = Window::Current())
            out += std::string("orientation ") +
                   (w->GetOrientation() == Orientation::Portrait ? "portrait" : "landscape") + "\n";
        out += "cameras " + std::to_string(Camera::All().size()) + "\n";
        out += "renderers " + std::to_string(Renderer::Enabled().size()) + "\n";
        out += "items " + std::to_string(lastItems_) + "\n";
        out += "draw_calls " + std::to_string(lastDrawCalls_) + "\n";
    });
}

void SceneRenderer::RenderAll() {
    if (!Graphics::Available()) return;
    Batch& batch = Batch::Shared();
    // The batch's counter keeps running, so the frame's share is the difference; it includes
    // post-process quads and whatever the post-render functions draw through the batch.
    long long before = batch.DrawCalls();
    lastItems_ = 0;
    // Copy-free: All() is sorted in place; cameras are not added during rendering.
    const auto& cameras = Camera::All();
    for (std::size_t i = 0; i < cameras.size(); ++i) Render(*cameras[i]);
    lastDrawCalls_ = batch.DrawCalls() - before;
}

namespace {
// The last two keys, serial and sub, settle ties: std::sort is not stable, and without them equal
// items could swap places between frames. With equal queue and sorting order, z 2 and z 5 draw as
// 2, 5 when opaque and as 5, 2 when transparent.
bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;  // opaque first
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // Opaque front to back (the depth test spares the hidden pixels); transparent
    // back to front, so the nearer is drawn over.
    if (a.z != b.z) return a.queue == RenderQueue::Opaque ? a.z < b.z : a.z > b.z;
    if (a.serial != b.serial) return a.serial < b.serial;
    return a.sub < b.sub;
}
}  // namespace

int SceneRenderer::Prepare(const Camera& camera) {
    items_.clear();
    const Bounds2D view = camera.WorldView();
    for (Renderer* r : Renderer::Enabled())
        if ((camera.cullingMask >> r->Object()->Layer()) & 1u) r->Collect(items_, view);
    std::sort(items_.begin(), items_.end(), DrawsBefore);
    return static_cast<int>(items_.size());
}

void SceneRenderer::RenderSubtree(const SceneObject& root, const RenderTarget* target,
                                  RectInt viewport, const Mat4& viewProjection) {
    if (!Graphics::Available()) return;
    Batch& batch = Batch::Shared();
    batch.Begin(target, viewport, viewProjection);
    // The scene's depth must not hide what the panel shows.
    batch.Clear(viewport, nullptr, true);
    items_.clear();
    // Collect needs a view to test against, so huge bounds stand in for no culling.
    const Bounds2D everywhere{-1e30f, -1e30f, 1e30f, 1e30f};
    for (Renderer* r : Renderer::Enabled()) {
        const SceneObject* o = r->Object();
        // Only ancestry decides here; layers and camera masks are not consulted.
        if (o == &root || o->IsChildOf(&root)) r->Collect(items_, everywhere);
    }
    std::sort(items_.begin(), items_.end(), DrawsBefore);
    EmitPrepared(batch);
    batch.Flush();
}

void SceneRenderer::EmitPrepared(Batch& batch) {
    for (const DrawItem& item : items_) item.renderer->Emit(batch, item.sub);
}

void SceneRenderer::Render(Camera& camera) {
    Batch& batch = Batch::Shared();
    const Window* window = Window::Current();
    const RenderTarget* finalTarget = camera.targetTexture.get();
    if (!finalTarget && !window) return;
    RectInt pixels = camera.PixelRect();
    if (pixels.width <= 0 || pixels.height <= 0) return;
    RectInt finalViewport = pixels;
    if (!finalTarget) {
        // The camera's rectangle is relative to the window's content area: with content at (0,
        // 40), a camera at (10, 0) draws at (10, 40). A texture target needs no such shift.
        RectInt content = window->ContentRect();
        finalViewport.x += content.x;
        finalViewport.y += content.y;
    }

    // With a post-process pass the camera first draws into its own target.
    const RenderTarget* target = finalTarget;
    RectInt viewport = finalViewport;
    if (camera.postProcess) {
        auto& pt = camera.postTarget_;
        // The target is kept between frames and made anew only when the camera's pixel size
        // changes. If creation fails, target stays finalTarget and the camera draws straight
        // there, without the effect.
        if (!pt || pt->Width() != pixels.width || pt->Height() != pixels.height)
            pt = RenderTarget::Create(pixels.width, pixels.height);
        if (pt) {
            target = pt.get();
            viewport = {0, 0, pixels.width, pixels.height};
        }
    }

    batch.Begin(target, viewport, camera.ViewProjection());
    switch (camera.clearFlags) {
        case ClearFlags::SolidColor:
            batch.Clear(viewport, &camera.backgroundColor, true);
            break;
        case ClearFlags::DepthOnly:
            batch.Clear(viewport, nullptr, true);
            break;
        case ClearFlags::Nothing:
            break;
    }

    Prepare(camera);
    EmitPrepared(batch);
    lastItems_ += static_cast<int>(items_.size());
    // These run before the flush and into the same target, so what they draw goes through the
    // post-process pass too.
    for (auto& [id, fn] : camera.postRenders_) fn(batch, camera);
    batch.Flush();

    if (target != finalTarget) {
        // This projection maps the unit square onto the whole final viewport, so each corner's
        // position equals its texture coordinate. The flush above must come first, as the quad
        // samples the picture it completes.
        batch.Begin(finalTarget, finalViewport, Mat4::Ortho(0, 1, 0, 1, -1, 1));
        DrawState s;
        s.material = camera.postProcess.get();
        s.texture = camera.postTarget_->ColorTexture().get();
        s.blend = BlendMode::Opaque;
        Vertex* v = batch.AddQuad(s);
        const std::uint32_t white = 0xffffffffu;
        v[0] = {0, 0, 0, 0, 0, white};
        v[1] = {1, 0, 0, 1, 0, white};
        v[2] = {1, 1, 0, 1, 1, white};
        v[3] = {0, 1, 0, 0, 1, white};
        batch.Flush();
    }
}

}  // namespace engine
