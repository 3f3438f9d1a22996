// The random generator of a run: the same with the same --seed, different in every
// run without one (the grown-up check must not ask the same in every run).
#include "platform/app/Launcher.h"
#include "platform/app/Log.h"
#include "platform/time/Random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace chuchu;

namespace {

// What a run's generator draws first, after the start of a run with these arguments.
std::vector<int> firstDraws(std::vector<std::string> extra) {
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "chuchu-seed-test";
    std::vector<std::string> args = {"--headless", "--prefs", prefs.string(), "--scene", "no_such_scene"};
    args.insert(args.end(), extra.begin(), extra.end());
    const bool quiet = Log::setQuiet(true);
    Launcher::run(args);  // the scene is missing: the run stops right after seeding
    Log::setQuiet(quiet);
    std::error_code ec;
    std::filesystem::remove_all(prefs, ec);
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(Random::range(0, 1 << 30));
    return draws;
}

}  // namespace

TEST(LauncherSeed, ASeedRepeatsARunAndNoSeedNeverDoes) {
    EXPECT_EQ(firstDraws({"--seed", "5"}), firstDraws({"--seed", "5"}));
    EXPECT_NE(firstDraws({"--seed", "5"}), firstDraws({"--seed", "6"}));
    EXPECT_NE(firstDraws({}), firstDraws({}));
    EXPECT_NE(firstDraws({}), firstDraws({"--seed", "1"}));
}
