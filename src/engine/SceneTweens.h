#pragma once
// Tweens of scene objects, sprite colours and material parameters: the scene kit's
// adapters to the App's tween engine. Each tween ends silently when its object,
// renderer or material goes away; killing by target takes the object, renderer or
// material pointer. They advance in Phase::SceneUpdate after routines.
#include "engine/Material.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"

namespace engine {

// Local position, local scale and local rotation (degrees about z) of an object.
Tweens::Builder TweenMove(SceneObject* object, Vec3 to, double duration);
Tweens::Builder TweenScale(SceneObject* object, Vec3 to, double duration);
Tweens::Builder TweenRotation(SceneObject* object, float degrees, double duration);
// A sprite's colour, or only its alpha.
Tweens::Builder TweenColor(SpriteRenderer* sprite, Color to, double duration);
Tweens::Builder TweenFade(SpriteRenderer* sprite, float alpha, double duration);
// A material's colour parameter ("_Color", "_Flash", ...); the tween holds the
// material only weakly.
Tweens::Builder TweenMaterialColor(const std::shared_ptr<Material>& material, std::string name,
                                   Color to, double duration);
// Stops every tween of this target (the object, the renderer or the material).
int KillTweens(const void* target, bool complete = false);

}  // namespace engine
