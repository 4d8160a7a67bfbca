/*
 * Moves a text upwards and lowers its alpha on each update, while a timer set at start destroys
 * the object after kLifetime.
 */
#include "services/scenekit/Score.h"

#include <memory>

#include "engine/App.h"
#include "engine/Material.h"

void Score::Start() {
    mtext = Object()->GetComponent<engine::Renderer>();
    // Materials are shared between renderers: fade a copy of our own, not everyone's.
    if (mtext && mtext->material)
        mtext->material = std::make_shared<engine::Material>(*mtext->material);
    Invoke([this] { engine::SceneObject::Destroy(Object()); }, kLifetime);
}

void Score::Update() {
    engine::App* app = engine::App::Current();
    // Without an application the step is 0, so the text stays in place but still fades.
    float dt = app ? static_cast<float>(app->GetClock().DeltaTime()) : 0.0f;
    engine::Vec3 p = Object()->LocalPosition();
    p.y += speed * dt;
    Object()->SetLocalPosition(p);
    if (mtext && mtext->material) {
        engine::Color c = mtext->material->GetColor("_Color");
        // The rise is scaled by elapsed time, but the fade counts updates: from alpha 1 it takes
        // about 50 of them to reach 0.
        c.a -= kFadePerFrame;
        mtext->material->SetColor("_Color", c);
    }
}
