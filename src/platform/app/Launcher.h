#pragma once
// Start-up of a run from its command line: preferences, language, modules, the first
// scene, then the frame loop (or a play script, or a tool), and the exit status:
//   0  a run that ended normally, a play script that held
//   1  a play script's expectation failed; a screenshot or the trace could not be written
//   2  a bad command line, a bad first scene, a bad play script, a part not built in

#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"

#include <optional>
#include <string>
#include <vector>

namespace chuchu {

class Launcher {
public:
    // Runs the game as `chuchu ARGS...`; messages go to stdout (help, version) and to
    // stderr (one line for anything that stops the run).
    static int run(const std::vector<std::string>& args);
    static int run(const CommandLine& options);

    // The windowed frame loop: frames paced to App::targetFrameRate() with real time
    // (a frame's duration capped at 0.1 s), none while the engine is paused (idle()
    // is called instead, and the pause counts as no game time), until a quit is
    // asked for or `frameLimit` frames have run. Returns the frames run.
    static long runWindowed(Engine& engine, std::optional<long> frameLimit);
};

}  // namespace chuchu
