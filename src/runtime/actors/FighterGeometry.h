#pragma once
// Where a fighter strikes, what it sees and which way it shoots: the areas
// around a fighter in world units (one cell a unit, y up), the angles of its
// shots in degrees counter-clockwise from +x.
#include <span>

#include "core/Geometry.h"

struct FighterGeometry {
    // The melee area of a fighter facing `facing`: `reach` cells (+0.2) deep in
    // front of it and `breadth` cells wide across, centred on it.
    static core::Rect StrikeArea(core::Vec3 pos, int facing, float breadth, float reach);
    // An enemy's sight: x cells ahead and y cells to the facing's left, reaching
    // w cells further ahead and h cells further left.
    static core::Rect SightArea(core::Vec3 pos, int facing, int x, int y, int w, int h);
    // DOWN -90, LEFT 180, RIGHT 0, UP 90.
    static float FacingAngle(int facing);
    // The angle of a vector in (-180, 180]; pointing down (y < 0) gives a negative one.
    static float VectorAngle(core::Vec2 v);
    // The angles of a shot of `count` bullets fanned `spread` degrees to each
    // side of `angle`, first the most counter-clockwise (one bullet for a count
    // of one or less); writes at most
    // out.size() and answers how many it wrote.
    static int SpreadAngles(float angle, int count, int spread, std::span<float> out);
};
