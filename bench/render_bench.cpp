// Frame time of the presentation sample at 1280 x 720, and the same as a ratio to
// an empty frame (clear and present) measured in the same run, so that figures
// from different machines compare. Headless (SDL's offscreen driver): glFinish
// stands for the swap that a real window would wait on.
#include "platform/app/Engine.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiScreen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

using namespace chuchu;

namespace {

struct Setup {
    Setup() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("CHUCHU_WINDOW_SIZE", "1280x720", 1);
        renderer = std::make_unique<Renderer>(true);
        scene = SceneLoader::load("sample_ui");
        // Past the panel's slide, as a player sees it.
        for (int i = 0; i < 3; ++i) renderer->drawFrame(*scene);
    }
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Scene> scene;
};

Setup& setup() {
    static Setup s;
    return s;
}

double g_emptySeconds = 0;

void BM_EmptyFrame(benchmark::State& state) {
    Setup& s = setup();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.renderer->drawEmptyFrame();
        glFinish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_emptySeconds = total / double(state.iterations());
}

void BM_SampleFrame(benchmark::State& state) {
    Setup& s = setup();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.renderer->drawFrame(*s.scene);
        glFinish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double frame = total / double(state.iterations());
    state.counters["draw_calls"] = s.renderer->lastDrawCalls();
    if (g_emptySeconds > 0) state.counters["ratio_to_empty"] = frame / g_emptySeconds;
}

}  // namespace

// The empty frame runs first, so that the sample's ratio has it to compare with.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SampleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
