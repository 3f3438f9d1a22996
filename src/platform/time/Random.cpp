#include "platform/time/Random.h"

#include <chrono>
#include <random>

namespace chuchu {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e(20261223);
    return e;
}
}  // namespace

void Random::seed(std::uint64_t s) { engine().seed(s); }

std::uint64_t Random::freshSeed() {
    std::uint64_t s = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
                      std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ull;
    // Where the system has entropy, it decides; the clock alone still differs from run to run.
    try {
        std::random_device device;
        s ^= (std::uint64_t(device()) << 32) ^ device();
    } catch (const std::exception&) {
    }
    return s;
}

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
