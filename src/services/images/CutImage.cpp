/*
 * Cuts a square picture from the top-left cell of a sheet in two passes: the first finds the
 * bounds of the visible pixels, the second copies a square out of them.
 */
#include "services/images/CutImage.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"

engine::Image CutImage::CutHead(const engine::Image& image) {
    const int w = image.Width(), h = image.Height();
    const int cw = w / 4, ch = h / 4;
    // Top-down coordinates inside the cell; images keep their bottom row first.
    auto alphaAt = [&](int x, int t) { return (image.Pixel(x, h - 1 - t) >> 24) & 0xff; };
    engine::Log::Info("head box 0 0 " + std::to_string(cw) + " " + std::to_string(ch));
    // The bounds start inside out, so the first visible pixel sets all four; right stays -1 when
    // none is found, also for a sheet under 4 pixels wide or high.
    int left = cw, right = -1, top = ch, bottom = -1;
    for (int t = 0; t < ch; ++t)
        for (int x = 0; x < cw; ++x)
            if (alphaAt(x, t) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, t);
                bottom = std::max(bottom, t);
            }
    if (right < 0) return {};
    const int bw = right - left + 1, bh = bottom - top + 1;
    engine::Log::Info("head box " + std::to_string(left) + " " + std::to_string(top) + " " +
                      std::to_string(bw) + " " + std::to_string(bh));
    const int side = std::min(bw, bh);
    // A box 40 wide and 30 high starting at left 10 gives side 30 and x0 = 10 + 5 = 15.
    const int x0 = bw > bh ? left + (bw - side) / 2 : left;
    const int t0 = top;
    engine::Image head(side, side);
    for (int t = 0; t < side; ++t)
        for (int x = 0; x < side; ++x)
            head.SetPixel(x, side - 1 - t, image.Pixel(x0 + x, h - 1 - (t0 + t)));
    return head;
}
