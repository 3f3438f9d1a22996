// How fast the game simulates and how soon it shows its first frame.
//   - every level's play script run headless (as tests/play/run-play.sh runs it,
//     seed 1): game seconds per wall second (and per second of the main thread's
//     run time), and the longest single physics step that was not the first of
//     its scene (the first builds the whole world), the longest frame, and the
//     longest first frame of a scene, all in thread run time;
//   - start-up with a window (SDL's offscreen driver): time from start to the
//     first drawn frame, against an empty SDL + GL window opened in the same way,
//     each in a fresh process, median of five; in wall time and in the main
//     thread's run time; with Mesa's shader cache as it is (warm after the first
//     run) and switched off (as on a first start, "cold").
// Prints one line per figure and the ratios; no threshold. Wall times: run it on a
// quiet machine, or compare instruction counts with valgrind --tool=callgrind.
#include "platform/app/Engine.h"
#include "platform/app/Launcher.h"
#include "platform/app/ModuleRegistry.h"

#include "EmptyWindow.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace chuchu;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Time this thread has run: a step the machine's scheduler interrupted (another
// program's turn) does not look long.
double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// What the two timing modules saw during one run.
struct Watch {
    double stepStart = 0;
    double longestStep = 0;  // seconds of thread time, first step of each scene left out
    bool firstStepOfScene = true;
    double frameStart = 0;
    double longestFrame = 0;  // the same for whole frames
    double longestSceneStart = 0;  // the longest first frame of a scene (its world is built then)
    bool firstFrameOfScene = true;
    double gameSeconds = 0;
    bool timeFirstFrame = false;
    Clock::time_point runStart;
    double runStartCpu = 0;
    double firstFrame = -1;
    double firstFrameCpu = -1;
};
Watch watch;

// Runs just before the physics module's step (order 10) ...
class StepStart : public EngineModule {
public:
    void input(Scene&, float) override { watch.frameStart = threadSeconds(); }
    void physicsStep(Scene&, float) override { watch.stepStart = threadSeconds(); }
};
// ... and just after it; it also counts game time and sees the first frame drawn (render is order 80).
class StepEnd : public EngineModule {
public:
    void sceneLoaded(Scene&) override { watch.firstStepOfScene = watch.firstFrameOfScene = true; }
    void physicsStep(Scene&, float) override {
        const double s = threadSeconds() - watch.stepStart;
        if (!watch.firstStepOfScene) watch.longestStep = std::max(watch.longestStep, s);
        watch.firstStepOfScene = false;
    }
    void render(Scene&) override {
        if (!watch.timeFirstFrame || watch.firstFrame >= 0) return;
        watch.firstFrame = secondsSince(watch.runStart);
        watch.firstFrameCpu = threadSeconds() - watch.runStartCpu;
    }
    void audio(Scene&, float frameDt) override {
        watch.gameSeconds += frameDt;
        const double s = threadSeconds() - watch.frameStart;
        if (!watch.firstFrameOfScene) watch.longestFrame = std::max(watch.longestFrame, s);
        else watch.longestSceneStart = std::max(watch.longestSceneStart, s);
        watch.firstFrameOfScene = false;
    }
};
const bool startRegistered =
    ModuleRegistry::addModule("bench-step-start", 9, [](const EngineSettings&) { return std::make_unique<StepStart>(); });
const bool endRegistered =
    ModuleRegistry::addModule("bench-step-end", 90, [](const EngineSettings&) { return std::make_unique<StepEnd>(); });

const fs::path playDir = fs::path(CHUCHU_DATA_DIR) / ".." / "tests" / "play";

// The arguments of a play script's first line "# args: ...".
std::vector<std::string> scriptArgs(const fs::path& play) {
    std::ifstream in(play);
    std::string first;
    std::getline(in, first);
    std::vector<std::string> args;
    const std::string tag = "# args:";
    if (first.rfind(tag, 0) != 0) return args;
    std::istringstream words(first.substr(tag.size()));
    for (std::string w; words >> w;) args.push_back(w);
    return args;
}

fs::path freshPrefs() {
    static int n = 0;
    const fs::path dir = fs::temp_directory_path() / ("chuchu-sim-bench-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs `measure` in a fresh process (the game keeps state between scenes of a
// run) and returns what it reports; `failed` when the child reports nothing.
template <class R, class F> R inChild(F measure, R failed) {
    int fd[2];
    if (pipe(fd) != 0) return failed;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        const R r = measure();
        (void)!write(fd[1], &r, sizeof r);
        _exit(0);
    }
    close(fd[1]);
    R r = failed;
    if (read(fd[0], &r, sizeof r) != sizeof r) r = failed;
    close(fd[0]);
    waitpid(pid, nullptr, 0);
    return r;
}

struct LevelRun {
    bool held;
    double gameSeconds, wallSeconds, cpuSeconds, longestStep, longestFrame, longestSceneStart;
};

LevelRun runLevel(const fs::path& play) {
    const fs::path prefs = freshPrefs();
    std::vector<std::string> args = {"--headless", "--prefs", prefs.string(), "--seed", "1"};
    for (const std::string& a : scriptArgs(play)) args.push_back(a);
    args.push_back("--play");
    args.push_back(play.string());
    watch = Watch{};
    const auto t = Clock::now();
    const double cpu = threadSeconds();
    const int status = Launcher::run(args);
    const double wall = secondsSince(t);
    const double cpuUsed = threadSeconds() - cpu;
    fs::remove_all(prefs);
    return {status == 0, watch.gameSeconds, wall, cpuUsed, watch.longestStep, watch.longestFrame, watch.longestSceneStart};
}

void BM_HeadlessLevel(benchmark::State& state, const std::string& script) {
    const fs::path play = playDir / script;
    for (auto _ : state) {
        const LevelRun r = inChild([&] { return runLevel(play); }, LevelRun{false, 0, 1, 1, 0, 0, 0});
        if (!r.held) state.SkipWithError("the play script did not hold");
        state.counters["game_s"] = r.gameSeconds;
        state.counters["x_realtime"] = r.gameSeconds / r.wallSeconds;
        // The same against the main thread's own run time, steadier on a busy machine.
        state.counters["x_realtime_cpu"] = r.gameSeconds / r.cpuSeconds;
        state.counters["longest_step_ms"] = r.longestStep * 1000;
        state.counters["longest_frame_ms"] = r.longestFrame * 1000;
        state.counters["scene_start_ms"] = r.longestSceneStart * 1000;
    }
}

// Seconds to the first frame: wall and the main thread's own run time.
struct StartTime {
    double wall, cpu;
};
constexpr StartTime kNoStart{-1, -1};

// Mesa reads it as the GL driver starts: set in the fresh process before that.
void shaderCache(bool on) {
    if (!on) setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
}

// An empty window made as the game makes its own, up to its first shown frame.
StartTime emptyWindow(bool cache) {
    shaderCache(cache);
    const auto t = Clock::now();
    const double cpu = threadSeconds();
    SDL_Window* w = openEmptyGlWindow();
    if (!w) return kNoStart;
    SDL_GL_SwapWindow(w);
    return {secondsSince(t), threadSeconds() - cpu};
}

// The game with a window, up to its first drawn frame.
StartTime gameFirstFrame(bool cache) {
    shaderCache(cache);
    const fs::path prefs = freshPrefs();
    watch = Watch{};
    watch.timeFirstFrame = true;
    watch.runStart = Clock::now();
    watch.runStartCpu = threadSeconds();
    const int status = Launcher::run({"--prefs", prefs.string(), "--seed", "1", "--frames", "1"});
    fs::remove_all(prefs);
    return status == 0 ? StartTime{watch.firstFrame, watch.firstFrameCpu} : kNoStart;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Argument 1: Mesa's shader cache as it is; 0: switched off.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    const bool cache = state.range(0) != 0;
    for (auto _ : state) {
        std::vector<double> empty, game, emptyCpu, gameCpu;
        for (int i = 0; i < 5; ++i) {
            const StartTime e = inChild([cache] { return emptyWindow(cache); }, kNoStart);
            const StartTime g = inChild([cache] { return gameFirstFrame(cache); }, kNoStart);
            empty.push_back(e.wall);
            emptyCpu.push_back(e.cpu);
            game.push_back(g.wall);
            gameCpu.push_back(g.cpu);
        }
        const double e = median(empty), g = median(game);
        if (*std::min_element(empty.begin(), empty.end()) < 0 || *std::min_element(game.begin(), game.end()) < 0)
            state.SkipWithError("no offscreen window");
        state.counters["empty_window_ms"] = e * 1000;
        state.counters["first_frame_ms"] = g * 1000;
        state.counters["over_empty_ms"] = (g - e) * 1000;
        state.counters["ratio"] = g / e;
        // The main thread's own run time: steadier on a busy machine.
        state.counters["empty_window_cpu_ms"] = median(emptyCpu) * 1000;
        state.counters["first_frame_cpu_ms"] = median(gameCpu) * 1000;
        state.counters["over_empty_cpu_ms"] = (median(gameCpu) - median(emptyCpu)) * 1000;
    }
}

const bool levelsRegistered = [] {
    // The game's own choices for a run without a display or a sound card.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    for (int n = 1; n <= 7; ++n) {
        const std::string script = "level" + std::to_string(n) + ".play";
        benchmark::RegisterBenchmark(("BM_HeadlessLevel/" + script).c_str(), BM_HeadlessLevel, script)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK(BM_StartUpToFirstFrame)->ArgName("shader_cache")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
