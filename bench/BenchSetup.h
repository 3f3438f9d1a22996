#pragma once
// What the frame benches share: a headless engine with every module and a renderer
// drawing offscreen (SDL's offscreen driver, EGL) at 1280 x 720, made once per program,
// and the processor clocks they read.

#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/render/Renderer.h"

#include <cstdlib>
#include <ctime>
#include <memory>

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

// Processor seconds of the whole process (the software renderer's threads included), or
// of the calling thread alone.
inline double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
