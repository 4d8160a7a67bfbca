/*
 * Draws floats and integers from a single Mersenne Twister state, so the order of calls decides
 * which values each one gets.
 */
#include "engine/Random.h"

namespace engine {

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    constexpr std::uint32_t kMax = (1u << 24) - 1;
    return static_cast<float>(gen_() & kMax) / static_cast<float>(kMax);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns before drawing, which leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<long long> d(minInclusive,
                                               static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(d(gen_));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * Value();
}

Random& Random::Shared() {
    static Random instance;
    return instance;
}

}  // namespace engine
