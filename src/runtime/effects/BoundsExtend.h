#pragma once
// The overlap test of bullets against fighters: boxes in x and y, touching edges
// counting as overlap (z plays no part).
#include "core/Geometry.h"

struct BoundsExtend {
    static bool IntersectsExt(const core::Rect& a, const core::Rect& b) {
        return a.x <= b.XMax() && a.XMax() >= b.x && a.y <= b.YMax() && a.YMax() >= b.y;
    }
};
