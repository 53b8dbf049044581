// Random integers from a seedable generator, so a seeded run replays exactly.
#pragma once

#include <cstdint>
#include <random>

namespace vx {

class RandomSource {
  public:
    explicit RandomSource(std::uint64_t seed) : engine_(seed) {}
    // A uniformly chosen integer in [lo, hi); lo when the range is empty.
    int Range(int lo, int hi);
    void Seed(std::uint64_t seed) { engine_.seed(seed); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace vx
