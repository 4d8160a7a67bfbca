#pragma once
// The frame animations of the map: a set of players under the object
// "animationpool", each handed out for one animation and free again once it ends.
#include <vector>

#include "core/Geometry.h"
#include "data/DatabaseModels.h"
#include "engine/SceneObject.h"
#include "runtime/effects/AnimationCtrl.h"

class AnimationPool : public engine::Component {
  public:
    // The scene's pool, made on first use on a new object "animationpool";
    // null without a scene.
    static AnimationPool* Inst();

    // Plays record at a world point (the depth of actors on that row), mirrored
    // left to right when dir is -1. A null record does nothing.
    void PlayAnimation(const AnimationModel* record, core::Vec3 position, int dir);
    // The first free player, or a new one.
    AnimationCtrl* GetAnimation();

    std::vector<AnimationCtrl*> anipool;
};
