#include "ui/DrawList.h"

namespace ui {

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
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

void DrawList::AddQuad(const Texture* tex, const Vec2 c[4], const Rect& uv, Color color) {
    const Rect& clip = clips_.back();
    if (clip.Empty() || color.a == 0) return;
    if (batches_.empty() || batches_.back().host >= 0 || batches_.back().texture != tex ||
        batches_.back().blend != blend_ || !(batches_.back().clip == clip) ||
        batches_.back().grayed != grayed_) {
        batches_.push_back({tex, blend_, clip, grayed_, std::uint32_t(indices_.size()), 0});
    }
    auto base = std::uint32_t(vertices_.size());
    vertices_.push_back({c[0].x, c[0].y, uv.x, uv.y, color});
    vertices_.push_back({c[1].x, c[1].y, uv.x + uv.w, uv.y, color});
    vertices_.push_back({c[2].x, c[2].y, uv.x + uv.w, uv.y + uv.h, color});
    vertices_.push_back({c[3].x, c[3].y, uv.x, uv.y + uv.h, color});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    batches_.back().indexCount += 6;
}

void DrawList::AddRect(const Texture* tex, const Affine& m, const Rect& d, const Rect& uv,
                       Color color) {
    Vec2 c[4] = {m.Apply({d.x, d.y}), m.Apply({d.x + d.w, d.y}), m.Apply({d.x + d.w, d.y + d.h}),
                 m.Apply({d.x, d.y + d.h})};
    if (m.AxisAligned()) {  // cheap reject of what lies wholly outside the clip
        const Rect& clip = clips_.back();
        float l = std::min(c[0].x, c[2].x), r = std::max(c[0].x, c[2].x);
        float t = std::min(c[0].y, c[2].y), b = std::max(c[0].y, c[2].y);
        if (r <= clip.x || l >= clip.x + clip.w || b <= clip.y || t >= clip.y + clip.h) return;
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
    b.firstIndex = std::uint32_t(indices_.size());
    b.host = int(hosts_.size());
    hosts_.emplace_back(std::move(draw), c);
    batches_.push_back(b);
}

void DrawList::PushClip(const Rect& r) {
    clips_.push_back(clips_.back().Intersect(r));
}

void DrawList::PopClip() {
    if (clips_.size() > 1) clips_.pop_back();
}

}  // namespace ui
