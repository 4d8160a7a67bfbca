/*
 * Drives the screen tone, the flash and three particle weathers. Tone and flash are two colours of
 * one post-process material, which OnEnable hangs on the camera and OnDisable takes off and drops;
 * each colour has its own tween. Weather switches between particle systems built once in Awake and
 * fades them with per-frame routines, where lastType is the weather in force and lastlast the one
 * still fading out.
 */
#include "mapengine/RenderScene.h"

#include <cmath>

#include "data/CheckedAccess.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneTweens.h"

namespace {

// The frame time; before the first frame has run, the step the clock will take.
double FrameTime() {
    engine::App* app = engine::App::Current();
    // Without an App the time is 0, which makes the timed setters apply their end value at once.
    if (!app) return 0;
    const double dt = app->GetClock().DeltaTime();
    if (dt > 0) return static_cast<double>(dt);
    return static_cast<double>(app->GetClock().FixedFrameTime().value_or(1.0 / 60));
}

// A value from data that is not a number counts as the neutral one.
float Finite(float v, float neutral) {
    // Infinities are replaced as well as NaN, so neither gets into a shader colour.
    return std::isfinite(v) ? v : neutral;
}

std::shared_ptr<engine::Texture> BuiltInImage(std::string_view name) {
    auto file = engine::Resources::Find(name, {".png"});
    if (!file) {
        engine::Log::Warn(std::string("built-in image missing: ") + std::string(name));
        return nullptr;
    }
    return engine::Texture::Load(file->string());
}

void KillTween(engine::TweenHandle& handle) {
    if (engine::App* app = engine::App::Current()) app->GetTweens().Kill(handle);
    // The handle is cleared even without an App, so it never keeps naming an old tween.
    handle = {};
}

}  // namespace

void RenderScene::MakeMaterial() {
    curMaterial = engine::Material::Create("Custom/ScreenEffect");
    if (!curMaterial) return;
    // The members outlive the material, so a newly made one starts with the tone that was last
    // set.
    curMaterial->SetColor("_Color", current);
    curMaterial->SetColor("_Flash", flash);
}

void RenderScene::ApplyMaterial() {
    if (engine::Camera* cam = TargetCamera()) cam->postProcess = curMaterial;
}

void RenderScene::Awake() {
    MakeMaterial();
    // Built whether or not the material exists, and before the component may be disabled below.
    BuildWeather();
    // Without the effect shader tone and flash show nothing; weather still works.
    if (!curMaterial) {
        engine::Log::Warn("screen effect shader missing: tone and flash are off");
        SetEnabled(false);
    }
}

void RenderScene::OnEnable() {
    // OnDisable drops the material, so enabling again has to make a new one.
    if (!curMaterial) MakeMaterial();
    ApplyMaterial();
}

void RenderScene::OnDisable() {
    if (engine::Camera* cam = TargetCamera())
        if (cam->postProcess == curMaterial) cam->postProcess = nullptr;
    KillTween(aa);
    KillTween(bb);
    curMaterial = nullptr;
}

void RenderScene::OnDestroy() {
    if (auto* holder = holder_.Get()) engine::SceneObject::DestroyImmediate(holder);
}

void RenderScene::BuildWeather() {
    engine::SceneObject* holder = engine::SceneObject::Create("particle");
    holder_ = holder;
    holder->SetLayer(kUiLayer);
    holder->SetPosition(kParticlePos);
    auto rain = engine::Material::Create("Unlit/Transparent", BuiltInImage("rain"));
    // Snow and sand share this material, so a change to it shows in both.
    auto snow = engine::Material::Create("Mobile/Particles/Additive", BuiltInImage("snow"));
    struct Kind {
        const char* name;
        std::shared_ptr<engine::Material> material;
        float size;
        float rotation;
        engine::Color colour;
        engine::Vec3 velocity;
    };
    const engine::Color sandy{0.9f, 0.7f, 0.2f, 1};
    const Kind kinds[3] = {
        {"rain", rain, 1, 0.43633232f, sandy, {-5, -11, 0}},
        {"snow", snow, 0.25f, 0, engine::Color::White(), {-5, -11, 0}},
        {"sand", snow, 0.1f, 0, sandy, {-7, -11, 0}},
    };
    for (int i = 0; i < 3; ++i) {
        const Kind& k = kinds[i];
        engine::SceneObject* o = engine::SceneObject::Create(k.name, holder);
        o->SetLayer(kUiLayer);
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        ps->material = k.material;
        ps->startLifetime = 1;
        ps->maxParticles = 100;
        ps->startSpeed = 0;
        ps->startSize = k.size;
        ps->startRotation = k.rotation;
        ps->startColor = k.colour;
        ps->emissionRate = 100;
        ps->shapeScale = {9, 1, 1};
        ps->velocityOverLifetimeEnabled = true;
        ps->velocityOverLifetime = k.velocity;
        // The systems wait inactive and silent until Weather activates one and calls Play.
        ps->playOnAwake = false;
        o->SetActive(false);
        // Slot 0 stays empty, so weather types 1 to 3 index the array directly and 0 means no
        // weather.
        particle[static_cast<std::size_t>(i + 1)] = ps;
    }
}

void RenderScene::SetColor(float r, float g, float b, float gr, int timer) {
    KillTween(aa);
    // current takes the goal at once, so during a tween it is ahead of what the screen shows.
    current = {Finite(r, 0), Finite(g, 0), Finite(b, 0), Finite(gr, 0)};
    if (!curMaterial) return;
    // timer counts frames, converted with the frame time at the moment of the call: 30 frames of
    // 0.02 s give a tween of 0.6 s.
    const double seconds = FrameTime() * timer;
    // The negated comparison also catches a NaN. Tweens belong to the App, so without one the
    // colour is set directly.
    if (timer <= 0 || !(seconds > 0) || !engine::App::Current()) {
        curMaterial->SetColor("_Color", current);
        return;
    }
    aa = engine::TweenMaterialColor(curMaterial, "_Color", current, seconds)
             .SetEase(engine::Ease::Linear);
}

void RenderScene::SetColor(float r, float g, float b, float gr) {
    current = {Finite(r, 0), Finite(g, 0), Finite(b, 0), Finite(gr, 0)};
    if (curMaterial) curMaterial->SetColor("_Color", current);
}

void RenderScene::SetFlash(float r, float g, float b, float po, int timer) {
    KillTween(bb);
    // The flash is written at full strength first, so that the tween below starts from it and
    // fades to none.
    SetFlash(r, g, b, po);
    if (!curMaterial) return;
    const double seconds = FrameTime() * timer;
    const engine::Color none{0, 0, 0, 1};
    if (timer <= 0 || !(seconds > 0) || !engine::App::Current()) {
        curMaterial->SetColor("_Flash", none);
        return;
    }
    bb = engine::TweenMaterialColor(curMaterial, "_Flash", none, seconds)
             .SetEase(engine::Ease::Linear);
}

void RenderScene::SetFlash(float r, float g, float b, float po) {
    // Alpha holds the inverse of po: 0.25 is stored as 0.75, and 0 as 1, the alpha of the
    // faded-out colour.
    flash = {Finite(r, 0), Finite(g, 0), Finite(b, 0), 1 - Finite(po, 0)};
    if (curMaterial) curMaterial->SetColor("_Flash", flash);
}

engine::ParticleSystem* RenderScene::System(int type) const {
    const auto* slot = CheckedAt(particle, type);
    // Type 0, a type outside the array and a system that has been destroyed all give null.
    return slot ? slot->Get() : nullptr;
}

void RenderScene::ResetWeather() {
    for (int type = 1; type <= 3; ++type)
        if (auto* ps = System(type)) ps->Object()->SetActive(false);
}

void RenderScene::Weather(int type, int value, int timer) {
    // A type from data that names no weather hides the weather.
    if (!System(type)) type = 0;
    // This also stops a fade-out halfway. Its routine can then no longer hide the old system, so
    // the next step does it, before the same system may be shown again below.
    StopAllRoutines();
    if (lastlast != 0) {
        if (auto* ps = System(lastlast)) ps->Object()->SetActive(false);
        lastlast = 0;
    }
    if (type != lastType) {
        if (lastType != 0) {
            if (timer <= 0) {
                if (auto* ps = System(lastType)) ps->Object()->SetActive(false);
            } else {
                // Going from rain (1) to snow (2) over 20 frames sets lastlast to 1 and fades rain
                // out while snow rises from 0. A repeated type skips this block and only gets its
                // rate set anew.
                lastlast = lastType;
                FadeOut(lastType, timer);
            }
        }
        lastType = type;
    }
    // No weather has nothing to start; a fade-out begun above runs on by itself.
    if (type == 0) return;
    // Not null here, since a type without a system became 0 at the top.
    engine::ParticleSystem* ps = System(type);
    ps->Object()->SetActive(true);
    if (!ps->IsPlaying()) ps->Play();
    // Value 5 gives a rate of 50, and a negative value counts as 0.
    const float goal = static_cast<float>(std::max(value, 0)) * 10.0f;
    if (timer <= 0) {
        ps->emissionRate = goal;
    } else {
        ps->emissionRate = 0;
        FadeIn(type, value, timer);
    }
}

void RenderScene::FadeIn(int type, int value, int timer) {
    const float goal = static_cast<float>(std::max(value, 0)) * 10.0f;
    // timer must be above 0, which Weather ensures. Value 6 over 30 frames gives a goal of 60 and
    // steps of 2.
    const float delta = goal / static_cast<float>(timer);
    // A Ref and not a pointer, because the system can be destroyed between two frames.
    engine::Ref<engine::ParticleSystem> system = System(type);
    // The first step runs at once; the rate first grows in the next frame.
    StartRoutine([system, goal, delta, left = timer, started = false]() mutable {
        if (!started) {
            started = true;
            return engine::Yield::Next();
        }
        engine::ParticleSystem* ps = system.Get();
        if (!ps) return engine::Yield::Stop();
        if (--left <= 0) {
            // The last step assigns the goal itself, so rounding in the repeated additions leaves
            // no error.
            ps->emissionRate = goal;
            return engine::Yield::Stop();
        }
        ps->emissionRate += delta;
        return engine::Yield::Next();
    });
}

void RenderScene::FadeOut(int type, int timer) {
    engine::Ref<engine::ParticleSystem> system = System(type);
    engine::ParticleSystem* ps = system.Get();
    if (!ps) return;
    // Starts from the present rate, so a weather that was still fading in falls from where it had
    // got to.
    float rate = ps->emissionRate;
    const float delta = rate / static_cast<float>(timer);
    StartRoutine(
        // Counted wide: a length at the end of the int range must not wrap.
        [this, system, rate, delta, left = static_cast<long long>(timer) + kFadeOutTail,
         started = false]() mutable {
            if (!started) {
                started = true;
                return engine::Yield::Next();
            }
            engine::ParticleSystem* ps = system.Get();
            if (!ps) return engine::Yield::Stop();
            rate -= delta;
            ps->emissionRate = rate > 0 ? rate : 0;
            if (--left <= 0) {
                // Cleared with the hiding, so that the next Weather call finds no fade left to
                // finish.
                lastlast = 0;
                ps->Object()->SetActive(false);
                return engine::Yield::Stop();
            }
            return engine::Yield::Next();
        });
}
