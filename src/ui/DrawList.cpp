/*
 * Collects quads in arrival order and assigns each to a batch. AddRect transforms a rectangle and
 * passes it to AddQuad, which picks a recent matching batch or opens a new one from the clip,
 * blend and gray state in force. Indices are written only when they or the batches are read, by
 * Flatten, if something was added since. Clear starts the next frame but keeps the storage and the
 * screen clip.
 */
#include "ui/DrawList.h"

#include <algorithm>

namespace ui {

namespace {
// The comparisons are strict, so rectangles that only touch do not overlap: with one spanning x 0
// to 10 and one starting at x 10, the test 10 < 10 fails.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}
Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    float l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    float r = std::max(a.x + a.width, b.x + b.width),
          btm = std::max(a.y + a.height, b.y + b.height);
    return {l, t, r - l, btm - t};
}
}  // namespace

DrawList::DrawList() {
    vertices_.reserve(4 * kReservedQuads);
    indices_.reserve(6 * kReservedQuads);
    quadBatch_.reserve(kReservedQuads);
    batches_.reserve(64);
    cursor_.reserve(64);
}

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    quadBatch_.clear();
    batches_.clear();
    flat_ = true;
    retained_.clear();
    hosts_.clear();
    Rect screen = clips_.front();
    clips_.clear();
    clips_.push_back(screen);
    blend_ = BlendMode::Normal;
    grayed_ = false;
}

// Batches refer to textures by raw pointer; the shared pointer held here keeps the texture alive
// until Clear.
void DrawList::Retain(const std::shared_ptr<Texture>& t) {
    if (!t) return;
    for (auto& r : retained_)
        if (r == t) return;
    retained_.push_back(t);
}

void DrawList::AddQuad(const Texture* tex, const Vec2 c[4], const Rect& uv, Color32 color) {
    const Rect& clip = clips_.back();
    if (clip.Empty() || color.a == 0) return;
    float l = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
          r = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float t = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
          b = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    Rect area = Rect{l, t, r - l, b - t}.Intersect(clip);
    // A zero-size quad (a line of no width) still covers its corner pixels.
    if (area.Empty()) area = {l, t, std::max(r - l, 1e-3f), std::max(b - t, 1e-3f)};

    auto fits = [&](const DrawBatch& batch) {
        return batch.host < 0 && batch.texture == tex && batch.blend == blend_ &&
               batch.clip == clip && batch.grayed == grayed_;
    };
    int target = -1;
    for (int i = int(batches_.size()) - 1, seen = 0; i >= 0 && seen < kLookBack; --i, ++seen) {
        const DrawBatch& batch = batches_[std::size_t(i)];
        // Tested before the overlap: quads of one batch keep their arrival order, so a quad may
        // join a batch it overlaps and still be drawn on top.
        if (fits(batch)) {
            target = i;
            break;
        }
        // Whatever this batch draws must stay above the quad: stop at anything it overlaps.
        if (batch.host >= 0 || Overlap(batch.bounds, area)) break;
    }
    if (target < 0) {
        target = int(batches_.size());
        batches_.push_back({tex, blend_, clip, grayed_, 0, 0, -1, {}});
    }
    DrawBatch& batch = batches_[std::size_t(target)];
    batch.bounds = Union(batch.bounds, area);
    vertices_.push_back({c[0].x, c[0].y, uv.x, uv.y, color});
    vertices_.push_back({c[1].x, c[1].y, uv.x + uv.width, uv.y, color});
    vertices_.push_back({c[2].x, c[2].y, uv.x + uv.width, uv.y + uv.height, color});
    vertices_.push_back({c[3].x, c[3].y, uv.x, uv.y + uv.height, color});
    // One entry per four vertices: Flatten finds quad q's corners at 4 q only while the two lists
    // grow together.
    quadBatch_.push_back(std::uint32_t(target));
    batch.indexCount += 6;
    flat_ = false;
}

void DrawList::Flatten() const {
    if (flat_) return;
    // Grown by doubling: a resize beyond what is there grows to the exact size,
    // so a list that gains a little every frame would allocate every frame.
    const std::size_t total = 6 * quadBatch_.size();
    // With room for 6144 indices, a 1025th quad needs 6150 and the reserve asks for 12288.
    if (total > indices_.capacity()) indices_.reserve(std::max(total, 2 * indices_.capacity()));
    indices_.resize(total);
    if (cursor_.size() < batches_.size())
        cursor_.resize(std::max(batches_.size(), 2 * cursor_.size()));
    std::uint32_t first = 0;
    // A running sum gives each batch its own stretch of the index list. For three quads in batches
    // 0, 1, 0 the counts are 12 and 6, so the stretches start at 0 and 12, and the third quad's
    // indices (base 8) land at 6 to 11.
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        batches_[i].firstIndex = first;
        cursor_[i] = first;
        first += batches_[i].indexCount;  // a host's batch holds no quads
    }
    for (std::size_t q = 0; q < quadBatch_.size(); ++q) {
        std::uint32_t* out = indices_.data() + cursor_[quadBatch_[q]];
        const auto base = std::uint32_t(4 * q);
        out[0] = base;
        out[1] = base + 1;
        out[2] = base + 2;
        out[3] = base;
        out[4] = base + 2;
        out[5] = base + 3;
        cursor_[quadBatch_[q]] += 6;
    }
    flat_ = true;
}

void DrawList::AddRect(const Texture* tex, const Affine& m, const Rect& d, const Rect& uv,
                       Color32 color) {
    Vec2 c[4] = {m.Apply({d.x, d.y}), m.Apply({d.x + d.width, d.y}),
                 m.Apply({d.x + d.width, d.y + d.height}), m.Apply({d.x, d.y + d.height})};
    if (m.AxisAligned()) {  // cheap reject of what lies wholly outside the clip
        const Rect& clip = clips_.back();
        // Two opposite corners give the whole extent here; min and max are needed because the
        // transform may mirror the rectangle.
        float l = std::min(c[0].x, c[2].x), r = std::max(c[0].x, c[2].x);
        float t = std::min(c[0].y, c[2].y), b = std::max(c[0].y, c[2].y);
        if (r <= clip.x || l >= clip.x + clip.width || b <= clip.y || t >= clip.y + clip.height)
            return;
    }
    AddQuad(tex, c, uv, color);
}

void DrawList::AddHost(std::shared_ptr<const HostDraw> draw, const HostContext& ctx) {
    if (!draw) return;
    HostContext c = ctx;
    c.clip = clips_.back();
    if (c.clip.Intersect(c.rect).Empty()) return;
    DrawBatch b;
    b.clip = c.clip;
    b.host = int(hosts_.size());
    b.bounds = c.clip.Intersect(c.rect);
    hosts_.emplace_back(std::move(draw), c);
    // The batch has no indices but holds its place in the order: AddQuad stops its search here, so
    // no later quad slips beneath the host.
    batches_.push_back(b);
    flat_ = false;
}

void DrawList::PushClip(const Rect& r) {
    clips_.push_back(clips_.back().Intersect(r));
}

void DrawList::PopClip() {
    // The first entry stays, because Clear and CurrentClip read the stack without checking for an
    // empty one.
    if (clips_.size() > 1) clips_.pop_back();
}

}  // namespace ui
