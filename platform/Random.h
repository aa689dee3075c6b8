#pragma once

#include <cstdint>
#include <random>

namespace quorvel {

// The one seeded generator. Integer ranges exclude the top; float ranges include it.
class Random {
  public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float Value() { return Range(0.0f, 1.0f); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace quorvel
