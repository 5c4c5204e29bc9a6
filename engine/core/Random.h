// The game's one random source. Seeded from the command line so a run repeats line for line.
#pragma once
#include <cstdint>

namespace locura {

class Random {
public:
    static void Seed(uint64_t seed);
    /// Uniform integer over 0 .. count-1 (0 when count <= 1).
    static int Range(int count);
    /// Uniform integer over min .. max-1 (min when max <= min).
    static int Range(int min, int maxExclusive);
    /// Uniform real over the closed interval [min, max].
    static float Range(float min, float max);
    /// Uniform real over [0, 1].
    static float Value() { return Range(0.0f, 1.0f); }
};

} // namespace locura
