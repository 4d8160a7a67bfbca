#include "runtime/actors/FighterGeometry.h"

#include <cmath>

#include "runtime/ports/MapActor.h"

namespace {

// A rectangle from its edges; the lower ones belong to it, the upper ones don't.
core::Rect Edges(float x0, float x1, float y0, float y1) {
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

core::Rect FighterGeometry::StrikeArea(core::Vec3 p, int facing, float breadth, float reach) {
    const float d = reach + 0.2f;
    const float half = breadth / 2;
    switch (facing) {
        case eDir::RIGHT:
            return Edges(p.x, p.x + d, p.y - half, p.y + half);
        case eDir::LEFT:
            return Edges(p.x - d, p.x, p.y - half, p.y + half);
        case eDir::UP:
            return Edges(p.x - half, p.x + half, p.y, p.y + d);
        default:
            return Edges(p.x - half, p.x + half, p.y - d, p.y);
    }
}

core::Rect FighterGeometry::SightArea(core::Vec3 p, int facing, int x, int y, int w, int h) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    switch (facing) {
        case eDir::RIGHT:
            return Edges(p.x + fx - 0.5f, p.x + fx + fw - 0.5f, p.y + fy - 0.5f,
                         p.y + fy + fh - 0.5f);
        case eDir::LEFT:
            return Edges(p.x - fx - fw + 0.5f, p.x - fx + 0.5f, p.y - fy - fh + 0.5f,
                         p.y - fy + 0.5f);
        case eDir::UP:
            // Facing up the area is not centred on the cells as it is the other
            // ways; games are tuned to it, so it stays.
            return Edges(p.x - fy - fh + 0.5f, p.x - fy + 1, p.y + fx, p.y + fx + fw);
        default:
            return Edges(p.x + fy - 0.5f, p.x + fy + fh - 0.5f, p.y - fx - fw - 0.5f,
                         p.y - fx - 0.5f);
    }
}

float FighterGeometry::FacingAngle(int facing) {
    switch (facing) {
        case eDir::LEFT:
            return 180;
        case eDir::RIGHT:
            return 0;
        case eDir::UP:
            return 90;
        default:
            return -90;
    }
}

float FighterGeometry::VectorAngle(core::Vec2 v) {
    if (v.x == 0 && v.y == 0) return 0;
    const float unsignedAngle = std::fabs(std::atan2(v.y, v.x)) * 180.0f / 3.14159265358979f;
    return v.y < 0 ? -unsignedAngle : unsignedAngle;
}

int FighterGeometry::SpreadAngles(float angle, int count, int spread, std::span<float> out) {
    if (out.empty()) return 0;
    // A count of one or less (also a damaged 0) is a single bullet.
    if (count <= 1) {
        out[0] = angle;
        return 1;
    }
    const long long step = 2LL * spread / (count - 1);
    const int n = count < static_cast<int>(out.size()) ? count : static_cast<int>(out.size());
    for (int k = 0; k < n; ++k)
        out[static_cast<std::size_t>(k)] =
            angle + static_cast<float>(spread) - static_cast<float>(k * step);
    return n;
}
