#pragma once
// Easing curves used by gears and transitions.
#include <cmath>
#include <string_view>

namespace ui {

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, CubicOut, SineOut, BackOut, BounceOut };

inline float Evaluate(Ease e, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::QuadIn:
            return t * t;
        case Ease::QuadOut:
            return t * (2 - t);
        case Ease::QuadInOut:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::CubicOut: {
            float f = t - 1;
            return f * f * f + 1;
        }
        case Ease::SineOut:
            return std::sin(t * 1.5707963f);
        case Ease::BackOut: {
            float s = 1.70158f, f = t - 1;
            return f * f * ((s + 1) * f + s) + 1;
        }
        case Ease::BounceOut:
            if (t < 1 / 2.75f) return 7.5625f * t * t;
            if (t < 2 / 2.75f) {
                t -= 1.5f / 2.75f;
                return 7.5625f * t * t + 0.75f;
            }
            if (t < 2.5f / 2.75f) {
                t -= 2.25f / 2.75f;
                return 7.5625f * t * t + 0.9375f;
            }
            t -= 2.625f / 2.75f;
            return 7.5625f * t * t + 0.984375f;
    }
    return t;
}

inline Ease ParseEase(std::string_view s) {
    if (s == "Linear") return Ease::Linear;
    if (s == "Quad.In") return Ease::QuadIn;
    if (s == "Quad.InOut") return Ease::QuadInOut;
    if (s == "Cubic.Out") return Ease::CubicOut;
    if (s == "Sine.Out") return Ease::SineOut;
    if (s == "Back.Out") return Ease::BackOut;
    if (s == "Bounce.Out") return Ease::BounceOut;
    return Ease::QuadOut;
}

}  // namespace ui
