#pragma once
// The engine's random generator: seeded once (--seed), so a headless run with
// the same inputs repeats exactly.

#include <cstdint>

namespace chuchu {

class Random {
public:
    static void seed(std::uint64_t seed);
    // A value from 0 to 1, both included.
    static float value();
    // A float from min to max, both included.
    static float range(float min, float max);
    // An integer from min included to max excluded (min when max <= min).
    static int range(int min, int max);
};

}  // namespace chuchu
