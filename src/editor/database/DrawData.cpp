#include "editor/database/DrawData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Batch.h"
#include "engine/Graphics.h"
#include "engine/ImmediateDraw.h"

namespace {
// Vertex colour with alpha blending: any such material draws the bars.
constexpr const char* kBarShader = "Unlit/Transparent";
}  // namespace

DrawData::DrawData(int w, int h) {
    if (!engine::Graphics::Available() || w <= 0 || h <= 0) return;
    texRender = engine::RenderTarget::Create(w, h);
    mat = engine::Material::Create(kBarShader);
    if (texRender) uiTexture_ = ui::Texture::FromEngine(texRender->ColorTexture(), true);
}

void DrawData::Init(int w, int h, std::vector<int>* data, engine::Color c) {
    maxw = std::max(w, 0);
    maxh = std::max(h, 0);
    datalist = data;
    mcolor = c;
    prew = maxw > 0 ? 1.0f / static_cast<float>(maxw) : 0.0f;
    preh = maxh > 0 ? 1.0f / static_cast<float>(maxh) : 0.0f;
    DrawBrush(texRender.get(), mcolor);
}

void DrawData::Refresh() {
    DrawBrush(texRender.get(), mcolor);
}

int DrawData::ValueAt(int column) const {
    if (!datalist || column < 0) return kPadValue;
    if (column >= static_cast<int>(datalist->size())) return kPadValue;
    return (*datalist)[static_cast<std::size_t>(column)];
}

ui::TextureRegion DrawData::Region() const {
    if (!uiTexture_) return {};
    return ui::TextureRegion::Whole(uiTexture_);
}

bool DrawData::Hit(engine::Vec2 pos, int& column, int& value) const {
    if (!datalist || maxw <= 0) return false;
    const float x = std::clamp(pos.x, 0.0f, 1.0f);
    const float y = std::clamp(pos.y, 0.0f, 1.0f);
    column = static_cast<int>(x * static_cast<float>(maxw));
    value = static_cast<int>(y * static_cast<float>(maxh));
    // The right edge (x = 1) lies past the last column. A column the list does
    // not reach is shown padded but has no value of its own to set.
    if (column >= maxw || value > maxh) return false;
    return column < static_cast<int>(datalist->size());
}

void DrawData::OnMouseDown(engine::Vec2 pos) {
    int c = 0, v = 0;
    if (!Hit(pos, c, v)) return;
    int& cell = (*datalist)[static_cast<std::size_t>(c)];
    lastx = c;
    if (cell == v) return;
    cell = v;
    DrawBrush(texRender.get(), mcolor);
}

void DrawData::OnMouseMove(engine::Vec2 pos) {
    int c = 0, v = 0;
    if (!Hit(pos, c, v)) return;
    int& cell = (*datalist)[static_cast<std::size_t>(c)];
    if (cell == v) {
        lastx = c;
        return;
    }
    cell = v;
    FillBetween(lastx, c);
    lastx = c;
    DrawBrush(texRender.get(), mcolor);
}

// A quick drag skips columns; they get a straight line from the last column
// to this one, counted up from the lower end so the steps are even.
void DrawData::FillBetween(int from, int to) {
    const int size = static_cast<int>(datalist->size());
    const int n = std::abs(to - from);
    if (n < 2 || from < 0 || from >= size) return;
    const int a = (*datalist)[static_cast<std::size_t>(from)];
    const int b = (*datalist)[static_cast<std::size_t>(to)];
    const int step = std::abs(b - a) / n;
    const int low = std::min(a, b);
    // Rising toward `to`: walk from `from`; otherwise walk back from `to`.
    const int start = b > a ? from : to;
    const int dir = (b > a ? to - from : from - to) > 0 ? 1 : -1;
    for (int k = 1; k < n; ++k)
        (*datalist)[static_cast<std::size_t>(start + k * dir)] = low + k * step;
}

void DrawData::DrawBrush(engine::RenderTarget* destTexture, engine::Color color) {
    ++draws_;
    if (!destTexture || !engine::Graphics::Available()) return;
    engine::Batch& batch = engine::Batch::Shared();
    const engine::RectInt whole{0, 0, destTexture->Width(), destTexture->Height()};
    batch.Begin(destTexture, whole, engine::Mat4::Ortho(0, 1, 0, 1, -1, 1));
    const engine::Color clear = engine::Color::Clear();
    batch.Clear(whole, &clear, true);
    engine::DrawState state;
    state.material = mat.get();
    for (int i = 0; i < maxw; ++i) {
        const float v = static_cast<float>(ValueAt(i)) * preh;
        if (v <= 0) continue;
        const float x0 = static_cast<float>(i) * prew;
        const float x1 = x0 + prew;
        engine::ImmediateDraw::Quad(batch, state, {x0, 0, 0}, {x0, v, 0}, {x1, v, 0}, {x1, 0, 0},
                                    color);
    }
    batch.End();
    // Back to the window, as every other pass expects to find it.
    engine::RenderTarget::Bind(nullptr);
}

void DrawData::Dispose() {
    uiTexture_.reset();
    texRender.reset();
    mat.reset();
}
