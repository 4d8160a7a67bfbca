#pragma once
// What a bullet needs of a fighter: of the one that fired it (its camp, and the
// attacker handed to a hit) and of the ones it may hit (camp, life, the box its
// sprite covers, taking the hit). The hero and the enemies implement it and hand it
// out through MapActor::Combat.
#include <optional>

#include "core/Geometry.h"

class ICombat {
  public:
    virtual ~ICombat() = default;
    // Fighters of one camp never hurt one another; the hero's camp is 0.
    virtual int Camp() const = 0;
    virtual bool IsDead() const = 0;
    // The world box (x, y the lower-left corner, y up) the fighter's sprite covers
    // this frame; none while it shows no graphic.
    virtual std::optional<core::Rect> SpriteBounds() const = 0;
    // Takes a hit from attacker: the damage is the fighter's own formula.
    virtual void Hurt(ICombat& attacker) = 0;
};
