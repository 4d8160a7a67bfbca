/*
 * Replays a UI draw list through the engine's shared batch, scaling UI units to pixels. Present
 * walks the draw batches in order and gets each one's texture from Upload, which keeps GPU copies
 * keyed by texture id and refreshes them when size or version changes. A batch with a host
 * interrupts the UI so that other drawing lands at its place in the order. The end of Present ages
 * the copies, so it is meant to run once per frame.
 */
#include "ui/UiRenderer.h"

#include <cmath>
#include <cstring>

#include "engine/Batch.h"
#include "engine/Material.h"
#include "engine/Texture.h"

namespace ui {

UiRenderer::UiRenderer() {
    normal_ = engine::Material::Create("UI/Default");
    grayed_ = engine::Material::Create("UI/Grayed");
}

UiRenderer::~UiRenderer() = default;

const engine::Texture* UiRenderer::Upload(const Texture& t) {
    // Textures that already live in the engine bypass the map, so they are neither copied nor aged
    // here.
    if (t.EngineTexture()) return t.EngineTexture().get();
    Entry& e = textures_[t.Id()];
    e.unusedFrames = 0;
    if (e.gpu && e.version == t.Version() && e.gpu->Width() == t.Width() &&
        e.gpu->Height() == t.Height())
        return e.gpu.get();
    // Rows go up as they are (top row first), so a v measured from the top edge reads right.
    if (!e.gpu || e.gpu->Width() != t.Width() || e.gpu->Height() != t.Height()) {
        // A change of size needs a new GPU texture, as when the glyph atlas grows. If creation
        // fails, the entry stays empty and the next use tries again.
        e.gpu = engine::Texture::Create(t.Width(), t.Height());
        if (!e.gpu) return nullptr;
    }
    engine::Image& img = e.gpu->MutableImage();
    // The copy stops at the smaller of the two buffers; a 256 by 128 image takes 131072 bytes.
    std::memcpy(img.Data(), t.Pixels().data(),
                std::min(t.Pixels().size(), std::size_t(img.Width()) * img.Height() * 4));
    e.gpu->Apply();
    // Pixel edits are noticed only through this number, so whoever changes the pixels has to call
    // Touch().
    e.version = t.Version();
    return e.gpu.get();
}

void UiRenderer::Present(const DrawList& list, float scale, const engine::RectInt& viewport) {
    engine::Batch& b = engine::Batch::Shared();
    // The batch's counter keeps running across users, so the UI's share is the difference taken at
    // the end.
    long long before = b.DrawCalls();
    b.BeginScreen(nullptr, viewport);
    const auto& verts = list.Vertices();
    const auto& idx = list.Indices();
    for (const DrawBatch& batch : list.Batches()) {
        if (batch.host >= 0) {
            // Hand the screen over in draw order, then carry on with the UI.
            b.End();
            // The context is copied here, so filling in the scale and viewport leaves the draw
            // list unchanged.
            auto [draw, ctx] = list.Hosts()[batch.host];
            ctx.scale = scale;
            ctx.viewportX = viewport.x, ctx.viewportY = viewport.y;
            ctx.viewportW = viewport.width, ctx.viewportH = viewport.height;
            (*draw)(ctx);
            b.BeginScreen(nullptr, viewport);
            continue;
        }
        engine::DrawState s;
        s.material = (batch.grayed && grayed_ ? grayed_ : normal_).get();
        s.texture = batch.texture ? Upload(*batch.texture) : nullptr;
        s.blend = batch.blend == BlendMode::Add    ? engine::BlendMode::Additive
                  : batch.blend == BlendMode::None ? engine::BlendMode::Opaque
                                                   : engine::BlendMode::Alpha;
        s.scissor = true;
        // The clip is rounded outwards so partly covered pixels stay visible: x 10.3 and width 5
        // at scale 1.5 span 15.45 to 22.95, giving 15 to 23.
        float x0 = std::floor(batch.clip.x * scale), y0 = std::floor(batch.clip.y * scale);
        float x1 = std::ceil((batch.clip.x + batch.clip.width) * scale),
              y1 = std::ceil((batch.clip.y + batch.clip.height) * scale);
        x0 = std::max(x0, 0.f), y0 = std::max(y0, 0.f);
        x1 = std::min(x1, float(viewport.width)), y1 = std::min(y1, float(viewport.height));
        // A clip outside the viewport would give a zero or negative size. Its texture has been
        // through Upload by now, so it still counts as used.
        if (x1 <= x0 || y1 <= y0) continue;
        s.scissorRect = {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
        // Quads were added as four vertices and six indices each.
        for (std::uint32_t i = batch.firstIndex; i + 6 <= batch.firstIndex + batch.indexCount;
             i += 6) {
            // Only the first index of each six is read; the quad's corners must be the four
            // vertices in a row from there.
            std::uint32_t base = idx[i];
            engine::Vertex* v = b.AddQuad(s);
            for (int k = 0; k < 4; ++k) {
                const Vertex& src = verts[base + k];
                v[k] = {src.x * scale,
                        src.y * scale,
                        0,
                        src.u,
                        src.v,
                        engine::PackRGBA(src.color.r, src.color.g, src.color.b, src.color.a)};
            }
        }
    }
    b.End();
    lastDrawCalls_ = b.DrawCalls() - before;
    // GPU copies of textures nobody drew for a while are let go.
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture drawn in this call goes from 0 to 1, so its copy is dropped on the 120th call
        // in a row that doesn't use it.
        if (++it->second.unusedFrames > 120)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace ui
