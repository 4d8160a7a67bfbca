#pragma once
// Easing for gears, transitions and scrolling: the engine tween library's
// curves, and the names layouts use for them.
#include <string_view>

#include "engine/Tweens.h"

namespace ui {

using Ease = engine::Ease;

inline float Evaluate(Ease e, float t) {
    return engine::EaseValue(e, t < 0 ? 0 : t > 1 ? 1 : t);
}

// "Quad.Out", "Bounce.Out", "Linear"...: curve name, a dot, In, Out or InOut.
inline Ease ParseEase(std::string_view s) {
    struct Name {
        std::string_view name;
        Ease ease;
    };
    static constexpr Name names[] = {
        {"Linear", Ease::Linear},        {"Sine.In", Ease::InSine},
        {"Sine.Out", Ease::OutSine},     {"Sine.InOut", Ease::InOutSine},
        {"Quad.In", Ease::InQuad},       {"Quad.Out", Ease::OutQuad},
        {"Quad.InOut", Ease::InOutQuad}, {"Cubic.In", Ease::InCubic},
        {"Cubic.Out", Ease::OutCubic},   {"Cubic.InOut", Ease::InOutCubic},
        {"Quart.In", Ease::InQuart},     {"Quart.Out", Ease::OutQuart},
        {"Expo.In", Ease::InExpo},       {"Expo.Out", Ease::OutExpo},
        {"Circ.In", Ease::InCirc},       {"Circ.Out", Ease::OutCirc},
        {"Elastic.In", Ease::InElastic}, {"Elastic.Out", Ease::OutElastic},
        {"Back.In", Ease::InBack},       {"Back.Out", Ease::OutBack},
        {"Back.InOut", Ease::InOutBack}, {"Bounce.In", Ease::InBounce},
        {"Bounce.Out", Ease::OutBounce}, {"Bounce.InOut", Ease::InOutBounce},
    };
    for (const Name& n : names)
        if (n.name == s) return n.ease;
    return engine::kDefaultEase;
}

// The tweens of the UI: the engine's tween library, one instance advanced
// with the UI's timers so gears, transitions and scrolling move in the
// UI-timer phase whether or not an app runs.
engine::Tweens& UiTweens();
void ResetUiTweens();
bool UiTweensAlive();

}  // namespace ui
