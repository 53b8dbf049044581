// Uniform integers from the seeded engine.
#include "platform/random.h"

namespace vx {

int RandomSource::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> dist(lo, hi - 1);
    return dist(engine_);
}

}  // namespace vx
