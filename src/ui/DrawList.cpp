#include "ui/DrawList.h"

#include <algorithm>

namespace ui {

namespace {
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

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    for (std::size_t i = 0; i < batches_.size() && i < batchIndices_.size(); ++i)
        batchIndices_[i].clear();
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
        if (batchIndices_.size() < batches_.size()) batchIndices_.emplace_back();
    }
    DrawBatch& batch = batches_[std::size_t(target)];
    batch.bounds = Union(batch.bounds, area);
    auto base = std::uint32_t(vertices_.size());
    vertices_.push_back({c[0].x, c[0].y, uv.x, uv.y, color});
    vertices_.push_back({c[1].x, c[1].y, uv.x + uv.width, uv.y, color});
    vertices_.push_back({c[2].x, c[2].y, uv.x + uv.width, uv.y + uv.height, color});
    vertices_.push_back({c[3].x, c[3].y, uv.x, uv.y + uv.height, color});
    auto& out = batchIndices_[std::size_t(target)];
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.push_back(base + i);
    batch.indexCount += 6;
    flat_ = false;
}

void DrawList::Flatten() const {
    if (flat_) return;
    indices_.clear();
    // Grown by doubling ahead of the copies: a range insert larger than what is
    // already there grows to the exact size, so a list that gains a little every
    // frame (a text typing in the last batch) would allocate every frame.
    std::size_t total = 0;
    for (std::size_t i = 0; i < batches_.size(); ++i)
        if (batches_[i].host < 0) total += batchIndices_[i].size();
    if (total > indices_.capacity()) indices_.reserve(std::max(total, 2 * indices_.capacity()));
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        batches_[i].firstIndex = std::uint32_t(indices_.size());
        if (batches_[i].host >= 0) continue;
        const auto& src = batchIndices_[i];
        indices_.insert(indices_.end(), src.begin(), src.end());
    }
    flat_ = true;
}

void DrawList::AddRect(const Texture* tex, const Affine& m, const Rect& d, const Rect& uv,
                       Color32 color) {
    Vec2 c[4] = {m.Apply({d.x, d.y}), m.Apply({d.x + d.width, d.y}),
                 m.Apply({d.x + d.width, d.y + d.height}), m.Apply({d.x, d.y + d.height})};
    if (m.AxisAligned()) {  // cheap reject of what lies wholly outside the clip
        const Rect& clip = clips_.back();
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
    batches_.push_back(b);
    if (batchIndices_.size() < batches_.size()) batchIndices_.emplace_back();
    flat_ = false;
}

void DrawList::PushClip(const Rect& r) {
    clips_.push_back(clips_.back().Intersect(r));
}

void DrawList::PopClip() {
    if (clips_.size() > 1) clips_.pop_back();
}

}  // namespace ui
