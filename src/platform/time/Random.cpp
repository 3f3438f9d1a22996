#include "platform/time/Random.h"

#include <random>

namespace chuchu {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e(20261223);
    return e;
}
}  // namespace

void Random::seed(std::uint64_t s) { engine().seed(s); }

float Random::value() {
    // 2^24 + 1 evenly spaced values so that both 0 and 1 can come out.
    constexpr std::uint64_t steps = (1u << 24);
    return float(engine()() % (steps + 1)) / float(steps);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = std::uint64_t(std::int64_t(max) - min);
    return int(min + std::int64_t(engine()() % span));
}

}  // namespace chuchu
