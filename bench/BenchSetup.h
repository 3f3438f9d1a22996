#pragma once
// What the frame benches share: a headless engine with every module and a renderer
// drawing offscreen (SDL's offscreen driver, EGL) at 1280 x 720, made once per program,
// and the processor clocks they read.

#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

struct Setup {
    Setup() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("CHUCHU_WINDOW_SIZE", "1280x720", 1);
        chuchu::EngineSettings settings;
        settings.headless = true;
        engine = std::make_unique<chuchu::Engine>(settings);
        chuchu::ModuleRegistry::installAll(*engine);
        renderer = std::make_unique<chuchu::Renderer>(true);
    }
    std::unique_ptr<chuchu::Engine> engine;
    std::unique_ptr<chuchu::Renderer> renderer;
};

inline Setup& setup() {
    static Setup s;
    return s;
}

// Loads a scene and runs it two seconds, past a level's opening slides, as a player sees
// it; false (the benchmark skipped with the error) when it does not load.
inline bool loadAndStart(benchmark::State& state, const std::string& sceneName) {
    std::string error;
    if (!setup().engine->loadSceneNow(sceneName, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    setup().engine->runFor(2.0f);
    return true;
}

// Processor seconds of the whole process (the software renderer's threads included), or
// of the calling thread alone.
inline double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
