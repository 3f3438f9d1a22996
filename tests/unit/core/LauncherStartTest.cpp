// What a module finishes in the background (the renderer's programs) belongs to the
// start: a failure there stops the run before its first frame, with the module's reason.
#include "platform/app/Engine.h"
#include "platform/app/Launcher.h"
#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace chuchu;

namespace {

bool failLate = false;
int framesRun = 0;

class LateFailure : public EngineModule {
public:
    void started() override { throw ModuleError("the test module could not finish starting"); }
    void input(Scene&, float) override { ++framesRun; }
};

// Installed only while the test below runs: every other run starts as it always does.
const bool registered =
    ModuleRegistry::addModule("test-late-failure", 95, [](const EngineSettings&) -> std::unique_ptr<EngineModule> {
        if (!failLate) return nullptr;
        return std::make_unique<LateFailure>();
    });

}  // namespace

TEST(LauncherStart, AModuleThatCannotFinishItsStartStopsTheRunBeforeAnyFrame) {
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "chuchu-late-start-test";
    failLate = true;
    framesRun = 0;
    Log::clearCaptured();
    const bool quiet = Log::setQuiet(true);
    const int status = Launcher::run({"--headless", "--prefs", prefs.string(), "--scene", "sample", "--frames", "3"});
    Log::setQuiet(quiet);
    failLate = false;
    std::error_code ec;
    std::filesystem::remove_all(prefs, ec);
    EXPECT_NE(status, 0);
    EXPECT_EQ(framesRun, 0);
    EXPECT_NE(Log::captured().find("the test module could not finish starting"), std::string::npos) << Log::captured();
}
