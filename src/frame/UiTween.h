#pragma once
// Tweens of UI objects on the UI's tween library: a move of the position, a
// scale and a fade of the opacity. Each watches the object's life, so a disposed object is
// never touched.
#include <functional>

#include "ui/Ease.h"
#include "ui/Object.h"

namespace frametween {

inline engine::Tweens::Builder Move(ui::Object* o, float x, float y, double seconds) {
    return ui::UiTweens().To(
        engine::TweenKind::Move,
        engine::TweenTarget(o, std::weak_ptr<const void>(o->weak_from_this())), 2,
        [o] {
            engine::TweenValue v;
            v[0] = o->X(), v[1] = o->Y();
            return v;
        },
        [o](const engine::TweenValue& v) { o->SetXY(v[0], v[1]); }, engine::TweenValue{{x, y}},
        seconds);
}

inline engine::Tweens::Builder Fade(ui::Object* o, float alpha, double seconds) {
    return ui::UiTweens().To(
        engine::TweenKind::Fade,
        engine::TweenTarget(o, std::weak_ptr<const void>(o->weak_from_this())), 1,
        [o] {
            engine::TweenValue v;
            v[0] = o->Alpha();
            return v;
        },
        [o](const engine::TweenValue& v) { o->SetAlpha(v[0]); }, engine::TweenValue{{alpha}},
        seconds);
}

inline engine::Tweens::Builder Scale(ui::Object* o, float sx, float sy, double seconds) {
    return ui::UiTweens().To(
        engine::TweenKind::Scale,
        engine::TweenTarget(o, std::weak_ptr<const void>(o->weak_from_this())), 2,
        [o] {
            engine::TweenValue v;
            v[0] = o->ScaleX(), v[1] = o->ScaleY();
            return v;
        },
        [o](const engine::TweenValue& v) { o->SetScale(v[0], v[1]); }, engine::TweenValue{{sx, sy}},
        seconds);
}

}  // namespace frametween
