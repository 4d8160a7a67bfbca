#include "runtime/actors/Combat.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/CheckedAccess.h"
#include "engine/Random.h"

namespace {

constexpr int kVariancePosition = 10;

int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// What a combatant without stats of its own deals damage with.
class NoStats : public FighterValues {
  public:
    int Hp() const override { return 0; }
    int MaxHp() const override { return 0; }
    int Attack() const override { return 0; }
    int Defence() const override { return 0; }
    int Agility() const override { return 0; }
    int Luck() const override { return 0; }
    int Camp() const override { return -1; }
    void AddSubHp(int) override {}
    void FullHp() override {}
};

}  // namespace

const FighterValues& Combat::StatsOf(const ICombat& attacker) {
    static const NoStats none;
    const auto* values = dynamic_cast<const FighterValues*>(&attacker);
    return values ? *values : none;
}

int Combat::MakeDamageValue(const FighterValues& target, const FighterValues& attacker,
                            engine::Random& random) {
    // Stats come from data and may be large: the base is computed wide.
    const long long base = static_cast<long long>(attacker.Attack()) * 4 -
                           static_cast<long long>(target.Defence()) * 2;
    const WeaponModel* weapon = attacker.Weapon();
    const int variance = weapon ? CheckedGet(weapon->parm, kVariancePosition, 0) : 0;
    return ApplyVariance(ClampToInt(base), variance, random);
}

int Combat::ApplyVariance(int damage, int variance, engine::Random& random) {
    const double spread = std::floor(std::max(damage * static_cast<double>(variance) * 0.01, 0.0));
    // The draw's upper bound is excluded, so the widest spread keeps one below INT_MAX.
    const int a = static_cast<int>(std::min(spread, static_cast<double>(INT_MAX - 1)));
    const int r = a > 0 ? random.Range(-a, a + 1) : 0;
    const long long result = static_cast<long long>(damage) + r;
    if (result < 0) return 1;
    return ClampToInt(result);
}
