/*
 * Turns scene objects, sprites and materials into tweens of the running App's engine. Each factory
 * hands over a kind, a target with a watch on its life, the number of components in use, a getter,
 * a setter, the end value and the duration. Values travel as four numbers, whatever the property.
 */
#include "engine/SceneTweens.h"

#include <cstdio>
#include <cstdlib>

#include "engine/App.h"

namespace engine {

namespace {
// A factory must return a Builder and has none to give without an App, so this aborts; KillTweens
// just returns 0 then.
Tweens& AppTweens() {
    App* app = App::Current();
    if (!app) {
        std::fprintf(stderr, "vellomar: a tween was made with no app running\n");
        std::abort();
    }
    return app->GetTweens();
}

TweenValue Of(Vec3 v) {
    return {{v.x, v.y, v.z, 0}};
}
TweenValue Of(Color c) {
    return {{c.r, c.g, c.b, c.a}};
}
Vec3 ToVec3(const TweenValue& t) {
    return {t[0], t[1], t[2]};
}
Color ToColor(const TweenValue& t) {
    return {t[0], t[1], t[2], t[3]};
}
}  // namespace

// The lambdas hold the raw pointer and rely on the life watch to end the tween with the object.
// The object must not be null, as LifeWatch is called on it at once.
Tweens::Builder TweenMove(SceneObject* o, Vec3 to, double duration) {
    return AppTweens().To(
        TweenKind::Move, TweenTarget(o, o->LifeWatch()), 3, [o] { return Of(o->LocalPosition()); },
        [o](const TweenValue& v) { o->SetLocalPosition(ToVec3(v)); }, Of(to), duration);
}

Tweens::Builder TweenScale(SceneObject* o, Vec3 to, double duration) {
    return AppTweens().To(
        TweenKind::Scale, TweenTarget(o, o->LifeWatch()), 3, [o] { return Of(o->LocalScale()); },
        [o](const TweenValue& v) { o->SetLocalScale(ToVec3(v)); }, Of(to), duration);
}

// The angle goes over as one plain number; nothing here picks the shorter way round, so 350 and 10
// are passed on as they are.
Tweens::Builder TweenRotation(SceneObject* o, float degrees, double duration) {
    return AppTweens().To(
        TweenKind::Rotation, TweenTarget(o, o->LifeWatch()), 1,
        [o] {
            return TweenValue{{o->LocalRotation(), 0, 0, 0}};
        },
        [o](const TweenValue& v) { o->SetLocalRotation(v[0]); }, TweenValue{{degrees, 0, 0, 0}},
        duration);
}

Tweens::Builder TweenColor(SpriteRenderer* s, Color to, double duration) {
    return AppTweens().To(
        TweenKind::Colour, TweenTarget(s, s->LifeWatch()), 4, [s] { return Of(s->color); },
        [s](const TweenValue& v) { s->color = ToColor(v); }, Of(to), duration);
}

// Touches alpha alone, leaving red, green and blue to other code while it runs; TweenColor writes
// alpha as well.
Tweens::Builder TweenFade(SpriteRenderer* s, float alpha, double duration) {
    return AppTweens().To(
        TweenKind::Fade, TweenTarget(s, s->LifeWatch()), 1,
        [s] {
            return TweenValue{{s->color.a, 0, 0, 0}};
        },
        [s](const TweenValue& v) { s->color.a = v[0]; }, TweenValue{{alpha, 0, 0, 0}}, duration);
}

Tweens::Builder TweenMaterialColor(const std::shared_ptr<Material>& material, std::string name,
                                   Color to, double duration) {
    std::weak_ptr<Material> weak = material;
    // The raw pointer serves only as the identity that KillTweens is given. Capturing the
    // shared_ptr in the lambdas instead would keep the material alive for as long as the tween.
    Material* key = material.get();
    return AppTweens().To(
        TweenKind::Colour, TweenTarget(key, std::weak_ptr<const void>(material)), 4,
        [weak, name] {
            auto m = weak.lock();
            return m ? Of(m->GetColor(name)) : TweenValue{};
        },
        [weak, name](const TweenValue& v) {
            if (auto m = weak.lock()) m->SetColor(name, ToColor(v));
        },
        Of(to), duration);
}

// Pass the pointer the tween was made with: sprite tweens are registered under the SpriteRenderer,
// not under its SceneObject.
int KillTweens(const void* target, bool complete) {
    App* app = App::Current();
    return app ? app->GetTweens().KillTarget(target, complete) : 0;
}

}  // namespace engine
