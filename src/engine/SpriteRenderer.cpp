/*
 * Turns a textured rectangle into world-space quads. Collect transforms the four outer corners,
 * drops the sprite when their box misses the view, and otherwise queues one item; Emit then writes
 * the vertices into the batch. A simple sprite reuses the corners Collect stored in corners_, so
 * Emit must follow a Collect that queued it, while a sliced one gets a 3 x 3 grid of cells from
 * QuadAt and transforms each. WorldBounds works out the same box on demand without touching
 * corners_.
 */
#include "engine/SpriteRenderer.h"

#include <algorithm>

namespace engine {

Sprite Sprite::Of(std::shared_ptr<Texture> texture, float ppu, Vec2 pivot) {
    // Measured before the move below empties texture; with no texture the rect is zero by zero.
    Rect r{0, 0, texture ? static_cast<float>(texture->Width()) : 0.0f,
           texture ? static_cast<float>(texture->Height()) : 0.0f};
    return Of(std::move(texture), r, pivot, ppu);
}

Sprite Sprite::Of(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float ppu) {
    Sprite s;
    s.texture = std::move(texture);
    s.rect = rect;
    s.pivot = pivot;
    s.pixelsPerUnit = ppu > 0 ? ppu : 100;
    return s;
}

int SpriteRenderer::QuadCount() const {
    return drawMode == SpriteDrawMode::Sliced ? 9 : 1;
}

void SpriteRenderer::QuadAt(int i, Rect& local, Rect& uv) const {
    const Sprite& s = sprite;
    float tw = s.texture ? static_cast<float>(s.texture->Width()) : 1.0f;
    float th = s.texture ? static_cast<float>(s.texture->Height()) : 1.0f;
    float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
    Vec2 full = drawMode == SpriteDrawMode::Sliced ? size : s.SizeInUnits();
    // The pivot lands on the object's origin: 2 units wide with pivot 0.5 starts at x0 = -1.
    float x0 = -s.pivot.x * full.x, y0 = -s.pivot.y * full.y;
    if (drawMode == SpriteDrawMode::Simple) {
        local = {x0, y0, full.x, full.y};
        uv = {s.rect.x / tw, s.rect.y / th, s.rect.width / tw, s.rect.height / th};
        return;
    }
    // Columns and rows of the 9-slice: borders keep their size, the middle stretches.
    float bl = s.border.x / ppu, bb = s.border.y / ppu, br = s.border.z / ppu,
          bt = s.border.w / ppu;
    // A size smaller than both borders shrinks the borders in proportion.
    float sx = (bl + br) > full.x && bl + br > 0 ? full.x / (bl + br) : 1.0f;
    float sy = (bb + bt) > full.y && bb + bt > 0 ? full.y / (bb + bt) : 1.0f;
    // Four cuts bound three columns. With borders of 1 unit each and pivot 0.5, a width of 3 gives
    // -1.5, -0.5, 0.5, 1.5; a width of 1 halves the borders and gives -0.5, 0, 0, 0.5, whose empty
    // middle Emit skips.
    float xs[4] = {x0, x0 + bl * sx, x0 + full.x - br * sx, x0 + full.x};
    float ys[4] = {y0, y0 + bb * sy, y0 + full.y - bt * sy, y0 + full.y};
    // These cuts stay at the full border pixels even when sx shrinks the border, so a squeezed
    // corner shows its whole picture, only smaller.
    float us[4] = {s.rect.x, s.rect.x + s.border.x, s.rect.x + s.rect.width - s.border.z,
                   s.rect.x + s.rect.width};
    float vs[4] = {s.rect.y, s.rect.y + s.border.y, s.rect.y + s.rect.height - s.border.w,
                   s.rect.y + s.rect.height};
    // Cells run left to right, then bottom to top: i = 5 is column 2, row 1, the right edge.
    int cx = i % 3, cy = i / 3;
    local = {xs[cx], ys[cy], xs[cx + 1] - xs[cx], ys[cy + 1] - ys[cy]};
    uv = {us[cx] / tw, vs[cy] / th, (us[cx + 1] - us[cx]) / tw, (vs[cy + 1] - vs[cy]) / th};
}

// Takes the extremes of all four transformed corners, because under rotation no fixed pair of them
// spans the box: a unit square turned by 45 degrees covers about 1.41 x 1.41.
Rect SpriteRenderer::WorldBounds() const {
    if (!sprite.texture) return {};
    const Affine& m = Object()->LocalToWorld();
    Vec2 full = drawMode == SpriteDrawMode::Sliced ? size : sprite.SizeInUnits();
    float x0 = -sprite.pivot.x * full.x, y0 = -sprite.pivot.y * full.y;
    const Vec3 corners[4] = {m.Apply({x0, y0, 0}), m.Apply({x0 + full.x, y0, 0}),
                             m.Apply({x0 + full.x, y0 + full.y, 0}), m.Apply({x0, y0 + full.y, 0})};
    float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
    for (const Vec3& c : corners) {
        xMin = std::min(xMin, c.x);
        xMax = std::max(xMax, c.x);
        yMin = std::min(yMin, c.y);
        yMax = std::max(yMax, c.y);
    }
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

void SpriteRenderer::Collect(std::vector<DrawItem>& out, const Bounds2D& view) {
    if (!sprite.texture) return;
    const Affine& m = Object()->LocalToWorld();
    Vec2 full = drawMode == SpriteDrawMode::Sliced ? size : sprite.SizeInUnits();
    float x0 = -sprite.pivot.x * full.x, y0 = -sprite.pivot.y * full.y;
    // Counter-clockwise from the lower left in local space, the order in which Emit pairs them
    // with uvs.
    corners_[0] = m.Apply({x0, y0, 0});
    corners_[1] = m.Apply({x0 + full.x, y0, 0});
    corners_[2] = m.Apply({x0 + full.x, y0 + full.y, 0});
    corners_[3] = m.Apply({x0, y0 + full.y, 0});
    Bounds2D b{corners_[0].x, corners_[0].y, corners_[0].x, corners_[0].y};
    for (int i = 1; i < 4; ++i) {
        b.xMin = std::min(b.xMin, corners_[i].x);
        b.xMax = std::max(b.xMax, corners_[i].x);
        b.yMin = std::min(b.yMin, corners_[i].y);
        b.yMax = std::max(b.yMax, corners_[i].y);
    }
    if (!b.Overlaps(view)) return;
    out.push_back(Item(0, corners_[0].z));
}

// Relies on Collect queuing nothing for a sprite without a texture, since the texture's size is
// read here directly.
void SpriteRenderer::Emit(Batch& batch, int) {
    DrawState state = MakeState();
    state.texture = sprite.texture.get();
    std::uint32_t rgba = color.ToRGBA8();
    if (drawMode == SpriteDrawMode::Simple) {
        // One quad: the corners Collect found this frame.
        const Sprite& sp = sprite;
        float tw = static_cast<float>(sp.texture->Width()),
              th = static_cast<float>(sp.texture->Height());
        float u0 = sp.rect.x / tw, u1 = (sp.rect.x + sp.rect.width) / tw;
        float v0 = sp.rect.y / th, v1 = (sp.rect.y + sp.rect.height) / th;
        // Flipping swaps texture coordinates and leaves the corners alone, so position and winding
        // do not change.
        if (flipX) std::swap(u0, u1);
        if (flipY) std::swap(v0, v1);
        Vertex* v = batch.AddQuad(state);
        const Vec3* c = corners_;
        v[0] = {c[0].x, c[0].y, c[0].z, u0, v0, rgba};
        v[1] = {c[1].x, c[1].y, c[1].z, u1, v0, rgba};
        v[2] = {c[2].x, c[2].y, c[2].z, u1, v1, rgba};
        v[3] = {c[3].x, c[3].y, c[3].z, u0, v1, rgba};
        return;
    }
    const Affine& m = Object()->LocalToWorld();
    const int n = QuadCount();
    for (int i = 0; i < n; ++i) {
        Rect local, uv;
        QuadAt(i, local, uv);
        // A zero border, or a middle squeezed out by the borders, leaves a cell without area;
        // skipping it before AddQuad saves its vertices.
        if (local.width <= 0 || local.height <= 0) continue;
        float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
        if (flipX) std::swap(u0, u1);
        if (flipY) std::swap(v0, v1);
        Vertex* v = batch.AddQuad(state);
        Vec3 p0 = m.Apply({local.x, local.y, 0}), p1 = m.Apply({local.XMax(), local.y, 0});
        Vec3 p2 = m.Apply({local.XMax(), local.YMax(), 0}),
             p3 = m.Apply({local.x, local.YMax(), 0});
        v[0] = {p0.x, p0.y, p0.z, u0, v0, rgba};
        v[1] = {p1.x, p1.y, p1.z, u1, v0, rgba};
        v[2] = {p2.x, p2.y, p2.z, u1, v1, rgba};
        v[3] = {p3.x, p3.y, p3.z, u0, v1, rgba};
    }
}

}  // namespace engine
