/*
 * Keeps one process-wide list of enabled renderers, which OnEnable and OnDisable update, and turns
 * a renderer's material into batch state and sort keys.
 */
#include "engine/Renderer.h"

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> r;
    return r;
}
}  // namespace

const std::vector<Renderer*>& Renderer::Enabled() {
    return Registry();
}

void Renderer::OnEnable() {
    // A repeated enable must not add a second entry.
    if (registered_) return OnRendererEnable();
    auto& r = Registry();
    registryIndex_ = r.size();
    r.push_back(this);
    registered_ = true;
    OnRendererEnable();
}

void Renderer::OnDisable() {
    OnRendererDisable();
    if (!registered_) return;
    auto& r = Registry();
    Renderer* last = r.back();
    // Swap removal: dropping A from [A, B, C] leaves [C, B], and C takes over index 0 so its own
    // removal still finds it.
    r[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    r.pop_back();
    registered_ = false;
}

DrawState Renderer::MakeState() const {
    DrawState s;
    s.material = material.get();
    // Without a material the renderer blends with alpha, writes no depth and sorts as transparent.
    s.blend = material ? material->Blend() : BlendMode::Alpha;
    bool opaque = material && material->Queue() == RenderQueue::Opaque;
    s.depthTest = true;
    s.depthWrite = opaque;
    return s;
}

DrawItem Renderer::Item(int sub, float z) const {
    return {const_cast<Renderer*>(this),
            sub,
            z,
            sortingOrder,
            Serial(),
            material ? material->Queue() : RenderQueue::Transparent};
}

}  // namespace engine
