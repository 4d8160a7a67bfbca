/*
 * Draws single-colour quads and lines through a Batch: the constructor begins the batch from
 * Batch::Shared(), the helpers append vertices to it, and Finish flushes it. The static helpers
 * take the batch as a parameter, so they also work on one that the caller has begun.
 */
#include "engine/ImmediateDraw.h"

#include "engine/Window.h"

namespace engine {

namespace {
RectInt WholeTarget(const RenderTarget* target) {
    if (target) return {0, 0, target->Width(), target->Height()};
    if (const Window* w = Window::Current()) return w->ContentRect();
    return {0, 0, Screen::Width(), Screen::Height()};
}
}  // namespace

ImmediateDraw::ImmediateDraw(const RenderTarget* target, const Mat4& projection)
    : ImmediateDraw(target, WholeTarget(target), projection) {}

ImmediateDraw::ImmediateDraw(const RenderTarget* target, RectInt viewport, const Mat4& projection)
    : batch_(Batch::Shared()) {
    batch_.Begin(target, viewport, projection);
}

void ImmediateDraw::Rect(engine::Rect r, Color color, float z) {
    Quad({r.x, r.y, z}, {r.XMax(), r.y, z}, {r.XMax(), r.YMax(), z}, {r.x, r.YMax(), z}, color);
}

// The flag makes the flush happen once, although the destructor calls Finish again after an
// explicit call.
void ImmediateDraw::Finish() {
    if (finished_) return;
    finished_ = true;
    batch_.Flush();
}

void ImmediateDraw::Quad(Batch& batch, const DrawState& state, Vec3 a, Vec3 b, Vec3 c, Vec3 d,
                         Color color) {
    // Works on a copy, so the caller's state keeps its own texture while its other settings, such
    // as the blend mode, still apply.
    DrawState s = state;
    s.texture = Texture::White().get();
    std::uint32_t rgba = color.ToRGBA8();
    Vertex* v = batch.AddQuad(s);
    v[0] = {a.x, a.y, a.z, 0, 0, rgba};
    v[1] = {b.x, b.y, b.z, 1, 0, rgba};
    v[2] = {c.x, c.y, c.z, 1, 1, rgba};
    v[3] = {d.x, d.y, d.z, 0, 1, rgba};
}

void ImmediateDraw::Line(Batch& batch, const DrawState& state, Vec3 a, Vec3 b, Color color) {
    DrawState s = state;
    s.texture = Texture::White().get();
    std::uint32_t rgba = color.ToRGBA8();
    batch.AddLine(s, {a.x, a.y, a.z, 0, 0, rgba}, {b.x, b.y, b.z, 1, 1, rgba});
}

}  // namespace engine
