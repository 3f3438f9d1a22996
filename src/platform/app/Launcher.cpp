#include "platform/app/Launcher.h"

#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/app/Preferences.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/script/PlayScript.h"
#include "platform/script/ScriptHooks.h"
#include "platform/script/Trace.h"
#include "platform/time/Random.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace chuchu {

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitBad = 2;
// A longer frame (a stall, a debugger) is run as this much game time, not more.
constexpr double kLongestFrame = 0.1;

using Clock = std::chrono::steady_clock;

// Waits until `t`. In the browser the wait hands the page its turn (ASYNCIFY): it
// shows the frame drawn and delivers the input meanwhile.
void sleepUntil(Clock::time_point t) {
#ifdef __EMSCRIPTEN__
    const double ms = std::chrono::duration<double, std::milli>(t - Clock::now()).count();
    emscripten_sleep(unsigned(std::max(ms, 0.0)));
#else
    std::this_thread::sleep_until(t);
#endif
}

#ifdef __EMSCRIPTEN__
// Waits for the first display refresh (requestAnimationFrame) at most 4 ms before `ms`
// from now, handing the page its turn meanwhile: a frame drawn there is shown at that
// refresh, so frames reach the screen evenly spaced (at 30 a second on a 60 Hz screen,
// every second refresh) instead of whenever a timer fires. A hidden tab gets no refresh
// and waits: the game rests while nobody sees it.
EM_ASYNC_JS(void, waitForRefresh, (double ms), {
    const until = performance.now() + ms - 4;
    do {
        await new Promise(resolve => requestAnimationFrame(resolve));
    } while (performance.now() < until);
});
#endif

// Waits until `t` between two frames of the windowed game; in the browser until the
// display's refresh nearest before it.
void waitForNextFrame(Clock::time_point t) {
#ifdef __EMSCRIPTEN__
    waitForRefresh(std::chrono::duration<double, std::milli>(t - Clock::now()).count());
#else
    sleepUntil(t);
#endif
}

// A headless run in the browser gives the page a turn now and then, so that its log
// lines show while it runs and the tab stays alive; natively it never waits.
void yieldNowAndThen() {
#ifdef __EMSCRIPTEN__
    static Clock::time_point last = Clock::now();
    if (Clock::now() - last < std::chrono::milliseconds(100)) return;
    emscripten_sleep(0);
    last = Clock::now();
#endif
}

// The first scene, read on another thread: what it made or why it failed, handed to
// the engine on the main thread.
struct FirstScene {
    bool done = false;
    std::unique_ptr<Scene> scene;
    std::exception_ptr failure;

    void read(const std::string& name) {
        try {
            scene = SceneLoader::load(name);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    }
    // As Engine::loadSceneNow: a fault in the data is `error`, anything else is thrown.
    bool install(Engine& engine, std::string& error) {
        try {
            if (failure) std::rethrow_exception(failure);
            engine.adoptScene(std::move(scene));
            return true;
        } catch (const DataError& e) {
            error = e.what();
            return false;
        }
    }
};

int stop(const std::string& line, int status = kExitBad) {
    Log::dataError(line);
    return status;
}

void openPreferences(const CommandLine& o) {
    std::filesystem::path folder = o.prefsFolder;
    if (folder.empty()) folder = Preferences::defaultFolder();
    if (folder.empty()) {
        Log::dataError("no folder for preferences on this system; progress will not be kept after this run");
        Preferences::openInMemory();
    } else if (!Preferences::open(folder)) {
        Preferences::openInMemory();
    }
    if (o.prefs.empty()) return;
    for (const auto& [key, value] : o.prefs) Preferences::setInt(key, value);
    Preferences::save();
}

void runHeadless(Engine& engine, long frames) {
    for (long i = 0; i < frames && !engine.quitRequested(); ++i) {
        engine.frame(1.0f / 30.0f);
        yieldNowAndThen();
    }
}

// In a window a play script runs in real time: frames of exactly 1/30 s of game time,
// each given 1/30 s of the clock, none while paused, so that someone (or a tool driving
// the mouse) can play while the script watches.
std::function<void()> pacedScriptFrame(Engine& engine) {
    auto next = std::make_shared<Clock::time_point>(Clock::now());
    return [&engine, next] {
        while (engine.paused() && !engine.quitRequested()) {
            engine.idle();
            sleepUntil(Clock::now() + std::chrono::milliseconds(10));
            *next = Clock::now();
        }
        engine.frame(1.0f / 30.0f);
        *next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 30.0));
        // Behind by more than a few frames (a slow machine): start counting again from now.
        if (Clock::now() - *next > std::chrono::milliseconds(100)) *next = Clock::now();
        sleepUntil(*next);
    };
}

// A headless script runs its frames as fast as it can, natively without a pause.
std::function<void()> headlessScriptFrame(Engine& engine) {
#ifdef __EMSCRIPTEN__
    return [&engine] {
        engine.frame(1.0f / 30.0f);
        yieldNowAndThen();
    };
#else
    (void)engine;
    return {};
#endif
}

}  // namespace

long Launcher::runWindowed(Engine& engine, std::optional<long> frameLimit) {
    auto last = Clock::now();
    long frames = 0;
    while (!engine.quitRequested()) {
        if (frameLimit && frames >= *frameLimit) break;
        if (engine.paused()) {
            engine.idle();
            sleepUntil(Clock::now() + std::chrono::milliseconds(10));
            last = Clock::now();  // the pause is no game time
            continue;
        }
        const auto start = Clock::now();
        const double dt = std::min(std::chrono::duration<double>(start - last).count(), kLongestFrame);
        last = start;
        engine.frame(float(std::max(dt, 1e-4)));
        ++frames;
        const auto period = std::chrono::duration<double>(1.0 / App::targetFrameRate());
        waitForNextFrame(start + std::chrono::duration_cast<Clock::duration>(period));
    }
    return frames;
}

int Launcher::run(const std::vector<std::string>& args) {
    CommandLine options;
    std::string error;
    int status = kExitBad;
    if (!CommandLine::parse(args, options, error))
        std::fprintf(stderr, "chuchu: %s\n%s", error.c_str(), CommandLine::usage().c_str());
    else
        status = run(options);
#ifdef __EMSCRIPTEN__
    // Under ASYNCIFY the value main returns never reaches the page: exit() hands it to Module.onExit.
    std::exit(status);
#endif
    return status;
}

int Launcher::run(const CommandLine& o) {
    if (o.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("chuchu %s\n", CHUCHU_VERSION);
        return 0;
    }

    if (o.language) App::setLanguageOverride(*o.language);
    openPreferences(o);

    if (o.map) {
        const ModuleRegistry::Tool* tool = ModuleRegistry::toolOrNull("map");
        if (!tool) return stop("--map: drawing track plans is not built into this game yet");
        ToolArgs toolArgs;
        toolArgs.args = {o.mapScene, o.mapFile};
        toolArgs.level = o.level;
        return (*tool)(toolArgs);
    }

    EngineSettings settings;
    settings.headless = o.headless;
    // Without --seed every run draws differently (the grown-up check must not repeat);
    // scripts and tests give a seed to repeat a run exactly.
    settings.seed = o.seed ? *o.seed : Random::freshSeed();
    Engine engine(settings);
    // A headless run never sends a child out of the game: links are only recorded.
    App::setRecordUrls(o.headless);
    const std::string first = o.scene.empty() ? CommandLine::kStartupScene : o.scene;
    // A player's start reads the first scene while the window opens: its objects need
    // no window, and the driver's loading keeps the window's thread busy meanwhile.
    // Installed as before, once every module is there. (A play script is read after the
    // modules and marks the run as scripted, which some objects ask: such runs read the
    // scene afterwards, as before.)
    FirstScene early;
    if (!o.headless && o.playScript.empty()) App::setJobWhileWindowOpens([&early, &first] { early.read(first); });
    {
        // Taken back once the modules are made, however that ends: a job no window took
        // (no render module in this game) is not left for a later one; the scene is read below.
        struct TakeBack {
            ~TakeBack() { App::setJobWhileWindowOpens({}); }
        } takeBack;
        try {
            ModuleRegistry::installAll(engine);
        } catch (const ModuleError& e) {
            return stop(e.what());
        } catch (const std::exception& e) {
            return stop(std::string("cannot start: ") + e.what());
        }
    }

    // A bad script is found before any scene runs, once every module has registered
    // what scripts may read.
    std::optional<PlayScript> script;
    if (!o.playScript.empty()) {
        try {
            script.emplace(PlayScript::load(o.playScript));
            App::setScriptedRun(true);
        } catch (const ScriptError& e) {
            return stop(e.what());
        }
    }

    if (!o.screenshotFile.empty() && !ScriptHooks::screenshotOrNull())
        return stop("--screenshot: screenshots need the renderer, which is not built into this game yet");

    Trace trace;
    if (!o.traceFile.empty()) {
        std::string why;
        if (!trace.open(o.traceFile, why)) return stop(why);
        engine.setAfterFrameHook([&trace, &engine] { trace.writeFrame(engine); });
    }

    engine.setFallbackScene(CommandLine::kFallbackScene);
    std::string error;
    if (!(early.done ? early.install(engine, error) : engine.loadSceneNow(first, error))) return stop(error);

    int status = 0;
    if (script) {
        std::string message;
        const PlayScript::Outcome outcome = script->run(engine, message, o.headless ? headlessScriptFrame(engine)
                                                                                 : pacedScriptFrame(engine));
        if (outcome != PlayScript::Outcome::passed) Log::dataError(message);
        status = int(outcome);
    } else if (o.headless) {
        runHeadless(engine, o.frames.value_or(CommandLine::kDefaultHeadlessFrames));
    } else {
        runWindowed(engine, o.frames);
    }

    if (!o.screenshotFile.empty()) {
        std::string why;
        if (!(*ScriptHooks::screenshotOrNull())(o.screenshotFile, why))
            status = std::max(status, stop("--screenshot: " + (why.empty() ? o.screenshotFile : why), kExitFailed));
    }
    engine.setAfterFrameHook({});
    if (trace.isOpen()) {
        std::string why;
        if (!trace.close(why)) status = std::max(status, stop(why, kExitFailed));
    }
    return status;
}

}  // namespace chuchu
