#pragma once
// A top-down RGBA picture for drawing pixel art by code: the asset generator's
// only drawing surface. Colours are 0xRRGGBB (opaque) or 0xAARRGGBB; drawing
// blends by alpha. Everything here is deterministic: the same calls give the
// same pixels on every machine.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    static Rgba Hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
        return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), alpha};
    }
    Rgba WithAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
    // Towards black (amount < 0) or white (amount > 0), amount in -1..1.
    Rgba Shade(float amount) const;
    static Rgba Mix(Rgba x, Rgba y, float t);
};

class Canvas {
  public:
    Canvas(int width, int height, Rgba fill = {});
    int Width() const { return width_; }
    int Height() const { return height_; }

    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba c);
    // Alpha-blends c over the pixel; coverage scales c's alpha.
    void Blend(int x, int y, Rgba c, float coverage = 1);

    void FillRect(int x, int y, int w, int h, Rgba c);
    // Makes a rectangle fully transparent (cuts shapes).
    void Clear(int x, int y, int w, int h);
    void Outline(int x, int y, int w, int h, Rgba c, int thickness = 1);
    // Filled ellipse centred at (cx, cy) with radii rx, ry (pixel centres at +0.5);
    // `smooth` gives its edge a one-pixel coverage ramp.
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c, bool smooth = false);
    void Ring(float cx, float cy, float r, float width, Rgba c);
    void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
    // Top to bottom gradient over a band of rows.
    void VGradient(int y0, int y1, Rgba top, Rgba bottom);
    // Copies another canvas in (blending), optionally mirrored horizontally.
    void Draw(const Canvas& src, int x, int y, bool mirror = false);
    // Every pixel becomes a size x size block.
    Canvas Upscaled(int factor) const;
    // A dark one-pixel outline around every opaque shape (sprites read better).
    void OutlineShapes(Rgba c);

    engine::Image ToImage() const;

  private:
    int width_, height_;
    std::vector<Rgba> px_;
};

// A repeatable noise value in [0, 1) for a cell and a seed.
float Noise(int x, int y, int seed);
