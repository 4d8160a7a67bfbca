#pragma once
// How a ranged weapon fires: one bullet of a bullet record, from a world point, at an
// angle, for its owner. The bullet pool serves it (BulletPool::Inst()); a shooter
// that fires several bullets per shot, with a spread, calls it once per bullet.
#include "core/Geometry.h"
#include "data/DatabaseModels.h"
#include "runtime/ports/ICombat.h"

class BulletSpawner {
  public:
    virtual ~BulletSpawner() = default;
    // degrees: counter-clockwise from +x (0 right, 90 up). The owner is the attacker of
    // every hit and must stay alive while its bullets fly; the pool is stopped when a
    // map is left.
    virtual void Fire(const BulletModel& record, core::Vec3 from, float degrees,
                      ICombat& owner) = 0;
};
