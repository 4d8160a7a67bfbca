#pragma once
// Immediate coloured quads and lines, into the window or a render target, outside
// the scene's renderers (editor grids, selection boxes, drawing into a texture).
//
//     ImmediateDraw d(target.get(), Mat4::Ortho(0, w, 0, h, -1, 1));  // begins
//     d.Rect({0, 0, 10, 10}, Color{1, 0, 0, 1});
//     d.Line({0, 0, 0}, {10, 10, 0}, Color::White());
//     // drawn when d goes out of scope (or at Finish)
//
// Inside a camera's post-render callback, use the camera's batch directly with the
// same helpers (Quad and Line take the batch).
#include "engine/Batch.h"
#include "engine/Math.h"
#include "engine/RenderTarget.h"

namespace engine {

class ImmediateDraw {
  public:
    // Whole target (null: the window's screen area) through projection.
    ImmediateDraw(const RenderTarget* target, const Mat4& projection);
    ImmediateDraw(const RenderTarget* target, RectInt viewport, const Mat4& projection);
    ~ImmediateDraw() { Finish(); }
    ImmediateDraw(const ImmediateDraw&) = delete;
    ImmediateDraw& operator=(const ImmediateDraw&) = delete;

    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
        Quad(batch_, state_, a, b, c, d, color);
    }
    void Rect(engine::Rect r, Color color, float z = 0);
    void Line(Vec3 a, Vec3 b, Color color) { Line(batch_, state_, a, b, color); }
    void SetBlend(BlendMode b) { state_.blend = b; }
    void Finish();

    static void Quad(Batch& batch, const DrawState& state, Vec3 a, Vec3 b, Vec3 c, Vec3 d,
                     Color color);
    static void Line(Batch& batch, const DrawState& state, Vec3 a, Vec3 b, Color color);

  private:
    Batch& batch_;
    DrawState state_;
    bool finished_ = false;
};

}  // namespace engine
