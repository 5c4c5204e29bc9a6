/*
 * Draws integers and floats from one shared 64-bit Mersenne Twister, so each result depends on the
 * seed and on how many draws came before it.
 */
#include "engine/core/Random.h"

#include <random>

namespace locura {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(0x10c05a);
    return engine;
}
} // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int count) { return Range(0, count); }

int Random::Range(int min, int maxExclusive) {
    // An empty or one-value range returns without drawing, so Range(3, 4) gives 3 and leaves the
    // sequence where it was.
    if (maxExclusive - 1 <= min) return min;
    std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
    return dist(Engine());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // 24 random bits over [0, 2^24] inclusive so both ends of the interval can come out.
    std::uniform_int_distribution<uint32_t> dist(0, 1u << 24);
    // For Range(2, 4), a draw of 8388608 gives f = 0.5 and the result 3.
    double f = static_cast<double>(dist(Engine())) / static_cast<double>(1u << 24);
    return static_cast<float>(min + (static_cast<double>(max) - min) * f);
}

} // namespace locura
