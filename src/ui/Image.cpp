/*
 * Turns images and graphs into textured quads on a draw list. Pictures and a graph's hosted
 * texture share DrawRegion, which converts pixel rectangles into texture coordinates and cuts the
 * region into up to nine quads when a grid is given. Graph::Draw puts down the hosted texture or
 * the rectangle first, then the host entry, then whatever customDraw adds, so later ones lie on
 * top. Textures go through Retain before quads refer to them by raw pointer.
 */
#include "ui/Image.h"

#include <cmath>

#include "ui/Package.h"
#include "ui/Text.h"

namespace ui {

void Image::SetTexture(TextureRegion region) {
    region_ = std::move(region);
}

void Image::DrawRegion(DrawList& list, const Affine& m, const TextureRegion& r, Rect dst,
                       const std::optional<Rect>& grid, ui::Color32 c, bool flipX, bool flipY) {
    if (!r.texture || dst.width <= 0 || dst.height <= 0) return;
    list.Retain(r.texture);
    float tw = float(r.texture->Width()), th = float(r.texture->Height());
    bool bottomUp = r.texture->BottomUp();
    auto uvOf = [&](Rect px) {
        Rect uv{px.x / tw, px.y / th, px.width / tw, px.height / th};
        // A region 20 high at y 10 of a 100 high texture starts as 0.1 with height 0.2 and becomes
        // 0.9 with height -0.2, so it is read from 0.9 down to 0.7.
        if (bottomUp) uv.y = 1 - uv.y, uv.height = -uv.height;  // rows run from the bottom
        // A flip moves the origin to the far edge and negates the extent, so the same pixels are
        // sampled in mirrored order.
        if (flipX) uv.x += uv.width, uv.width = -uv.width;
        if (flipY) uv.y += uv.height, uv.height = -uv.height;
        return uv;
    };
    if (!grid) {
        list.AddRect(r.texture.get(), m, dst, uvOf(r.rect), c);
        return;
    }
    // Nine-slice: corners keep their size, edges stretch one way, the centre both.
    float l = grid->x, t = grid->y, rr = grid->width, b = grid->height;
    float sw = r.rect.width, sh = r.rect.height;
    // The grid's width and height hold the right and bottom borders. When the target is smaller
    // than both borders together they shrink in proportion: borders 20 and 30 in a width of 25
    // give kx 0.5, so 10 and 15. The inner max avoids dividing by zero when there are no borders.
    float kx = std::min(1.f, dst.width / std::max(1.f, l + rr)),
          ky = std::min(1.f, dst.height / std::max(1.f, t + b));
    float xs[4] = {0, l, sw - rr, sw}, ys[4] = {0, t, sh - b, sh};
    float dx[4] = {0, l * kx, dst.width - rr * kx, dst.width}, dy[4] = {0, t * ky, dst.height - b * ky, dst.height};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            Rect src{r.rect.x + xs[xi], r.rect.y + ys[yi], xs[xi + 1] - xs[xi],
                     ys[yi + 1] - ys[yi]};
            Rect d{dst.x + dx[xi], dst.y + dy[yi], dx[xi + 1] - dx[xi], dy[yi + 1] - dy[yi]};
            // A border of zero, or a target with no room for a centre, leaves empty slices, which
            // are skipped.
            if (src.width <= 0 || src.height <= 0 || d.width <= 0 || d.height <= 0) continue;
            list.AddRect(r.texture.get(), m, d, uvOf(src), c);
        }
}

void Image::Draw(DrawList& list, const Affine& m, float alpha) {
    DrawRegion(list, m, region_, {0, 0, w_, h_}, grid_, WithAlpha(color, alpha), flipX, flipY);
}

Graph::Graph() {
    touchable_ = true;
}

void Graph::DrawRect(float w, float h, int lineSize, ui::Color32 lineColor, ui::Color32 fillColor) {
    SetSize(w, h);
    shape_ = Shape::Rect;
    lineSize_ = lineSize;
    line_ = lineColor;
    fill_ = fillColor;
}

void Graph::Draw(DrawList& list, const Affine& m, float alpha) {
    // Fills come from the glyph atlas's white block, so shapes and texts share draw calls.
    const auto& atlas = Fonts::Inst().Atlas();
    list.Retain(atlas);
    const Texture* white = atlas.get();
    Rect uv = Fonts::Inst().WhiteUv();
    if (hosted_) {
        Image::DrawRegion(list, m, hosted_, {0, 0, w_, h_}, std::nullopt,
                          WithAlpha({255, 255, 255, 255}, alpha));
    } else if (shape_ == Shape::Rect) {
        float ls = float(lineSize_);
        if (ls > 0 && line_.a > 0) {
            ui::Color32 lc = WithAlpha(line_, alpha);
            // The side bars leave out the corners that the top and bottom bars cover, since a
            // translucent outline would look darker where two quads overlap. At height 50 and line
            // size 2 they run from 2 to 48.
            list.AddRect(white, m, {0, 0, w_, ls}, uv, lc);
            list.AddRect(white, m, {0, h_ - ls, w_, ls}, uv, lc);
            list.AddRect(white, m, {0, ls, ls, h_ - 2 * ls}, uv, lc);
            list.AddRect(white, m, {w_ - ls, ls, ls, h_ - 2 * ls}, uv, lc);
        }
        list.AddRect(white, m, {ls, ls, w_ - 2 * ls, h_ - 2 * ls}, uv, WithAlpha(fill_, alpha));
    }
    if (hostDraw_) {
        // Two opposite corners give the screen area; min and fabs keep its size positive when the
        // transform mirrors.
        Vec2 a = m.Apply({0, 0}), b = m.Apply({w_, h_});
        HostContext ctx;
        ctx.rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                    std::fabs(b.y - a.y)};
        ctx.alpha = alpha;
        list.AddHost(hostDraw_, ctx);
    }
    if (customDraw) customDraw(list, m, alpha);
}

Object* Graph::HitTest(Vec2 local) {
    // An empty graph (no shape, no host) is a placeholder and takes no touches.
    if (shape_ == Shape::None && !hosted_ && !customDraw && !hostDraw_) return nullptr;
    return Object::HitTest(local);
}

}  // namespace ui
