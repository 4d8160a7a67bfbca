#pragma once
// What the UI draws in one frame: batches of textured, coloured triangles in
// design pixels, each batch with one texture, blend mode and clip rectangle.
// Quads that share all three go into one batch, so a batch is one draw call
// for the renderer: the neighbour's batch, or an earlier one when nothing
// drawn in between overlaps the quad (so the picture is the same).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Texture.h"

namespace ui {

enum class BlendMode : std::uint8_t { Normal, Add, Multiply, None };

struct Vertex {
    float x, y;
    float u, v;
    Color32 color;
};

// A place in the draw order where someone else draws (a scene subtree through
// its camera): the renderer stops the UI's batch, calls it, and goes on.
struct HostContext {
    Rect rect;  // the host's area on screen, design pixels (top-left origin)
    Rect clip;  // the clip in force there
    float alpha = 1;
    float scale = 1;  // screen pixels per design pixel, set by the renderer
    int viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0;  // GL pixels, bottom-left
};
using HostDraw = std::function<void(const HostContext&)>;

struct DrawBatch {
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Normal;
    Rect clip;  // in design pixels; a batch draws only inside it
    bool grayed = false;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    int host = -1;  // index into Hosts(); such a batch has no triangles
    Rect bounds;    // what its quads cover inside the clip (design pixels)
};

class DrawList {
  public:
    // Room for a busy screen from the start (about 100 KB), so that a text typing
    // into a box finds its storage there instead of growing it now and then.
    static constexpr std::size_t kReservedQuads = 1024;
    DrawList();
    void Clear();
    // A quad given by its four corners (top-left, top-right, bottom-right, bottom-left)
    // with texture coordinates of the region `uv` (0..1) of `tex`.
    void AddQuad(const Texture* tex, const Vec2 corners[4], const Rect& uv, Color32 color);
    // An axis-aligned rectangle through the transform.
    void AddRect(const Texture* tex, const Affine& m, const Rect& dst, const Rect& uv,
                 Color32 color);

    // Someone else draws here, in this place of the order.
    void AddHost(std::shared_ptr<const HostDraw> draw, const HostContext& ctx);
    const std::vector<std::pair<std::shared_ptr<const HostDraw>, HostContext>>& Hosts() const {
        return hosts_;
    }

    void PushClip(const Rect& r);  // intersected with the current clip
    void PopClip();
    const Rect& CurrentClip() const { return clips_.back(); }
    void SetBlend(BlendMode b) { blend_ = b; }
    void SetGrayed(bool g) { grayed_ = g; }
    bool Grayed() const { return grayed_; }

    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const {
        Flatten();
        return indices_;
    }
    const std::vector<DrawBatch>& Batches() const {
        Flatten();
        return batches_;
    }
    // How many batches back a quad may join one (a screen's texts, fills and
    // pictures interleave on a few textures).
    static constexpr int kLookBack = 16;
    // The textures in use this frame, kept alive until the next Clear.
    void Retain(const std::shared_ptr<Texture>& t);

    void SetScreen(const Rect& r) {
        clips_.clear();
        clips_.push_back(r);
    }

  private:
    void Flatten() const;
    std::vector<Vertex> vertices_;
    // Each quad notes its batch; reading the indices lays the quads out batch by
    // batch, in the order they came. One list for all batches: per-batch lists
    // would each grow whenever the share of quads between batches shifts (a text
    // typing beside the pictures), where one list only grows past a new total.
    mutable std::vector<std::uint32_t> indices_;
    mutable std::vector<DrawBatch> batches_;
    std::vector<std::uint32_t> quadBatch_;  // quad q's vertices start at 4 q
    mutable std::vector<std::uint32_t> cursor_;
    mutable bool flat_ = true;
    std::vector<Rect> clips_{Rect{-1e9f, -1e9f, 2e9f, 2e9f}};
    std::vector<std::shared_ptr<Texture>> retained_;
    std::vector<std::pair<std::shared_ptr<const HostDraw>, HostContext>> hosts_;
    BlendMode blend_ = BlendMode::Normal;
    bool grayed_ = false;
};

}  // namespace ui
