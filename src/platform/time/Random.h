#pragma once
// The engine's random generator: seeded once, with --seed when it is given, so a
// run with the same seed and inputs repeats exactly; without it, with a fresh seed
// (freshSeed) so that no two runs draw alike.

#include <cstdint>

namespace chuchu {

class Random {
public:
    static void seed(std::uint64_t seed);
    // A seed from the system's entropy mixed with the clock, different in every run.
    static std::uint64_t freshSeed();
    // A value from 0 to 1, both included.
    static float value();
    // A float from min to max, both included.
    static float range(float min, float max);
    // An integer from min included to max excluded (min when max <= min).
    static int range(int min, int max);
};

}  // namespace chuchu
