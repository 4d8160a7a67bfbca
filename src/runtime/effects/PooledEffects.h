#pragma once
// The running map's door to frame animations and bullets: animations by database
// id through the scene's AnimationPool, and the program's BulletPool, which it points
// at the event manager whose fighters and walls the bullets meet.
#include "runtime/ports/WorldPorts.h"

class EventManager;

class PooledEffects : public AnimationPlayer {
  public:
    PooledEffects() = default;
    ~PooledEffects() override;
    // The event manager bullets test against (null: none). Its owner sets null
    // before the manager goes, as this door's own end does.
    void SetWorld(EventManager* world);
    void PlayAnimation(int animationId, core::Vec3 world, int facing) override;
    void StopBullets() override;

  private:
    EventManager* world_ = nullptr;
};
