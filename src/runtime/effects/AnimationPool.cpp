/*
 * Hands out animation players and places them in the world. The pool lives in the current scene
 * and is looked up there on each Inst call, so no pointer outlasts a scene change.
 */
#include "runtime/effects/AnimationPool.h"

#include <string>

#include "data/Config.h"
#include "engine/Scene.h"

AnimationPool* AnimationPool::Inst() {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    if (AnimationPool* found = scene->FindObjectOfType<AnimationPool>()) return found;
    return engine::SceneObject::Create("animationpool")->AddComponent<AnimationPool>();
}

AnimationCtrl* AnimationPool::GetAnimation() {
    // Disabled means free, so a paused player may be taken too, and two calls without a Play
    // between them return the same player.
    for (AnimationCtrl* player : anipool)
        if (!player->Enabled()) return player;
    auto* object = engine::SceneObject::Create("ani_" + std::to_string(anipool.size()), Object());
    auto* player = object->AddComponent<AnimationCtrl>();
    player->SetEnabled(false);
    anipool.push_back(player);
    return player;
}

void AnimationPool::PlayAnimation(const AnimationModel* record, core::Vec3 position, int dir) {
    if (!record) return;
    AnimationCtrl* player = GetAnimation();
    player->SetDate(record);
    engine::SceneObject* object = player->Object();
    object->SetPosition(
        {position.x, position.y, Config::YZscale * position.y + Config::EventPosOffset.z});
    // Scaling the parent by -1 mirrors the cell offsets as well as the pictures.
    object->SetLocalScale({static_cast<float>(dir), 1, 1});
    player->Play();
}
