/*
 * Draws shapes into a row-major pixel buffer by computing how much of a pixel a shape covers.
 * Filled shapes, strokes and copied pictures go through Blend, which mixes by alpha; gradients,
 * cleared areas and outlines go through Set, which replaces the pixel. Both drop coordinates
 * outside the picture, so the shape code can loop over a generous bounding box without clipping.
 * ToImage comes last and turns the finished buffer into an engine image.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

Rgba Rgba::Shade(float amount) const {
    auto ch = [amount](std::uint8_t v) {
        float f = amount < 0 ? v * (1 + amount) : v + (255 - v) * amount;
        return static_cast<std::uint8_t>(std::clamp(std::lround(f), 0L, 255L));
    };
    return {ch(r), ch(g), ch(b), a};
}

Rgba Rgba::Mix(Rgba x, Rgba y, float t) {
    auto ch = [t](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(p + (q - p) * t), 0L, 255L));
    };
    return {ch(x.r, y.r), ch(x.g, y.g), ch(x.b, y.b), ch(x.a, y.a)};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), px_(static_cast<std::size_t>(width) * height, fill) {}

// Reading outside the picture gives transparent black.
Rgba Canvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return px_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::Set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    px_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    coverage = std::clamp(coverage, 0.0f, 1.0f);
    // Integer blending keeps results identical across compilers.
    const int sa = static_cast<int>(std::lround(c.a * coverage));
    if (sa <= 0) return;
    Rgba& d = px_[static_cast<std::size_t>(y) * width_ + x];
    if (sa >= 255) {
        d = c.WithAlpha(255);
        return;
    }
    // What the new colour leaves visible of the old alpha. Over an opaque pixel sa = 128 gives da
    // = 127 and oa = 255, so opaque stays opaque. The early return for sa <= 0 keeps the division
    // by oa away from zero.
    const int da = d.a * (255 - sa) / 255;
    const int oa = sa + da;
    auto ch = [&](int s, int dv) { return static_cast<std::uint8_t>((s * sa + dv * da) / oa); };
    d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), static_cast<std::uint8_t>(oa)};
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Blend(i, j, c);
}

void Canvas::Clear(int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, {});
}

void Canvas::Outline(int x, int y, int w, int h, Rgba c, int t) {
    FillRect(x, y, w, t, c);
    FillRect(x, y + h - t, w, t, c);
    // The sides leave out the corner rows, or a translucent colour would be blended twice there.
    FillRect(x, y + t, t, h - 2 * t, c);
    FillRect(x + w - t, y + t, t, h - 2 * t, c);
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgba c, bool smooth) {
    if (rx <= 0 || ry <= 0) return;
    const int x0 = static_cast<int>(std::floor(cx - rx - 1)), x1 = static_cast<int>(cx + rx + 1);
    const int y0 = static_cast<int>(std::floor(cy - ry - 1)), y1 = static_cast<int>(cy + ry + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (!smooth) {
                if (d <= 1) Blend(x, y, c);
                continue;
            }
            // Approximate distance to the edge in pixels, positive inside. On the edge itself
            // coverage is 0.5; with radii of 10 and d = 0.98 it is 0.7.
            const float edge = (1 - d) * std::min(rx, ry);
            if (edge > -0.5f) Blend(x, y, c, edge + 0.5f);
        }
}

void Canvas::Ring(float cx, float cy, float r, float width, Rgba c) {
    const int x0 = static_cast<int>(std::floor(cx - r - 2)), x1 = static_cast<int>(cx + r + 2);
    const int y0 = static_cast<int>(std::floor(cy - r - 2)), y1 = static_cast<int>(cy + r + 2);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // For width 2 the cover is full up to 0.5 pixels from the circle and reaches zero at
            // 1.5.
            const float cover = width * 0.5f + 0.5f - std::fabs(d - r);
            if (cover > 0) Blend(x, y, c, cover);
        }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, Rgba c) {
    const int minX = static_cast<int>(std::floor(std::min(x0, x1) - width - 1));
    const int maxX = static_cast<int>(std::max(x0, x1) + width + 1);
    const int minY = static_cast<int>(std::floor(std::min(y0, y1) - width - 1));
    const int maxY = static_cast<int>(std::max(y0, y1) + width + 1);
    const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Position of the nearest point along the segment; a segment of zero length uses its
            // start and draws a dot.
            float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
            // Clamping to the end points gives the line round caps.
            t = std::clamp(t, 0.0f, 1.0f);
            const float d = std::hypot(px - x0 - t * dx, py - y0 - t * dy);
            const float cover = width * 0.5f + 0.5f - d;
            if (cover > 0) Blend(x, y, c, cover);
        }
}

void Canvas::VGradient(int y0, int y1, Rgba top, Rgba bottom) {
    for (int y = y0; y < y1; ++y) {
        // Dividing by the row count less one makes the last row exactly `bottom`: five rows give
        // 0, 0.25, 0.5, 0.75, 1. A single row takes `top`.
        const float t = y1 - 1 > y0 ? static_cast<float>(y - y0) / (y1 - 1 - y0) : 0;
        for (int x = 0; x < width_; ++x) Set(x, y, Rgba::Mix(top, bottom, t));
    }
}

void Canvas::Draw(const Canvas& src, int x, int y, bool mirror) {
    for (int j = 0; j < src.height_; ++j)
        for (int i = 0; i < src.width_; ++i) {
            const Rgba c = src.Get(mirror ? src.width_ - 1 - i : i, j);
            if (c.a) Blend(x + i, y + j, c);
        }
}

Canvas Canvas::Upscaled(int f) const {
    Canvas out(width_ * f, height_ * f);
    for (int y = 0; y < out.height_; ++y)
        for (int x = 0; x < out.width_; ++x) out.Set(x, y, Get(x / f, y / f));
    return out;
}

void Canvas::OutlineShapes(Rgba c) {
    // Neighbours are tested on a copy, or fresh outline pixels would count as solid and the
    // outline would spread.
    std::vector<Rgba> copy = px_;
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width_ && y < height_ &&
               copy[static_cast<std::size_t>(y) * width_ + x].a > 127;
    };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Pixels with alpha up to 127 count as empty and may be overwritten by the outline.
            // Diagonal contact does not count.
            if (solid(x, y)) continue;
            if (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))
                Set(x, y, c);
        }
}

engine::Image Canvas::ToImage() const {
    engine::Image img(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Rgba c = Get(x, y);
            // Rows are flipped, so the top row lands at height - 1; red goes into the lowest byte.
            img.SetPixel(x, height_ - 1 - y,
                         std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) |
                             (std::uint32_t(c.b) << 16) | (std::uint32_t(c.a) << 24));
        }
    return img;
}

float Noise(int x, int y, int seed) {
    // Unsigned arithmetic makes the overflow wrap by definition, also for negative coordinates.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the result stays below 1.
    return (h & 0xffffff) / 16777216.0f;
}
