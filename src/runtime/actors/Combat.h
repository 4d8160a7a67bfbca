#pragma once
// The damage one fighter deals another.
#include "runtime/ports/ICombat.h"
#include "runtime/ports/MapActor.h"

namespace engine {
class Random;
}

class Combat {
  public:
    // The damage `attacker` deals `target`: 4 x attack - 2 x defence, spread by
    // the attacker's weapon variance.
    static int MakeDamageValue(const FighterValues& target, const FighterValues& attacker,
                               engine::Random& random);
    // damage +/- up to variance percent of it, drawn uniformly; a negative
    // result is 1, while exactly 0 stays 0.
    static int ApplyVariance(int damage, int variance, engine::Random& random);
    // The stats of a bullet's owner or a striker; a combatant without stats
    // strikes with attack 0 and no weapon.
    static const FighterValues& StatsOf(const ICombat& attacker);
};
