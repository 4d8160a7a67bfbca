#pragma once
// The program's one source of randomness. Seeded, so a test run is repeatable.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}
    void Seed(std::uint32_t seed) { gen_.seed(seed); }

    // A value in [0, 1], both ends included.
    float Value();
    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [min, max].
    float Range(float min, float max);

    // The shared instance the game uses.
    static Random& Shared();

  private:
    std::mt19937 gen_;
};

}  // namespace engine
