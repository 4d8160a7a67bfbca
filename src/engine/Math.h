#pragma once
// The maths of the 2D scene: the 2D affine transform of scene objects, the 4x4
// matrices the shaders take, and steps toward a target.
#include <cmath>
#include <cstdint>

#include "core/Geometry.h"

namespace engine {

// The value types every layer shares.
using core::Color;
using core::PackRGBA;
using core::Rect;
using core::RectInt;
using core::Vec2;
using core::Vec3;
using core::Vec4;

// A 2D affine map plus an independent z: (x, y) -> (a x + c y + tx, b x + d y + ty),
// z -> sz z + tz. Scene transforms rotate only about z, so this is all they need.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;

    static Affine Compose(Vec3 position, float degrees, Vec3 scale) {
        float rad = degrees * 3.14159265358979323846f / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y,
                position.x,   position.y,   scale.z,       position.z};
    }
    Vec3 Apply(Vec3 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz};
    }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this after other: (this * other)(p) = this(other(p)).
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b,
                b * o.a + d * o.b,
                a * o.c + c * o.d,
                b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx,
                b * o.tx + d * o.ty + ty,
                sz * o.sz,
                sz * o.tz + tz};
    }
    Affine Inverse() const {
        float det = a * d - b * c;
        if (det == 0) det = 1e-30f;
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        float isz = sz != 0 ? 1.0f / sz : 0.0f;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), isz, -tz * isz};
    }
};

// Column-major 4x4 matrix, as GL takes it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    // Maps x in [l, r], y in [b, t] and z in [n, f] to clip space; z = n lands on the near plane.
    static Mat4 Ortho(float l, float r, float b, float t, float n, float f) {
        Mat4 o;
        o.m[0] = 2 / (r - l);
        o.m[5] = 2 / (t - b);
        o.m[10] = 2 / (f - n);
        o.m[12] = -(r + l) / (r - l);
        o.m[13] = -(t + b) / (t - b);
        o.m[14] = -(f + n) / (f - n);
        return o;
    }
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[col * 4 + k];
                r.m[col * 4 + row] = s;
            }
        return r;
    }
};

inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Length(Vec3 v) {
    return std::sqrt(Dot(v, v));
}

// A straight step from current toward target of at most maxDelta; never passes it.
inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = Length(d);
    if (dist <= maxDelta || dist == 0) return target;
    return current + d * (maxDelta / dist);
}

// Damped-spring smoothing of a point toward a goal: reaches it in about smoothTime
// seconds without overshooting; velocity is carried between calls by the caller.
inline Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                       float maxSpeed = 1e30f) {
    smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
    if (deltaTime <= 0) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 goal = target;
    float maxChange = maxSpeed * smoothTime;
    float len = Length(change);
    if (len > maxChange && len > 0) change = change * (maxChange / len);
    target = current - change;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vec3 out = target + (change + temp) * decay;
    // Arrived past the goal: stop on it.
    if (Dot(goal - current, out - goal) > 0) {
        out = goal;
        velocity = {0, 0, 0};
    }
    return out;
}

}  // namespace engine
