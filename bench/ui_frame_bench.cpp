// What the user interface alone costs per frame: the menu and the two level scenes
// (escena01, escena02) at 1280 x 720, their UI drawn over the cleared screen, after the
// first frames have made its textures. cpu_ms is the processor time of all threads (the
// software renderer's included) per frame, steadier than the wall time on a busy
// machine (run with LP_NUM_THREADS=0 to have all of llvmpipe's work on one thread,
// steadier still); draw_calls, quads, Mpixels (screen pixels covered) and texture_MiB
// (held by the UI's textures) are the UI's. A label that changes every frame (the
// level's clock) is measured too: its texture is made again each time. The menu's whole
// frame (3D view and UI, as the game draws it) is measured as well.
// Headless (SDL's offscreen driver): glFinish stands for the swap.
#include "BenchSetup.h"
#include "platform/app/Engine.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/UiText.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

using namespace chuchu;

namespace {

// Its own UI renderer, made once the renderer has its GL context.
chuchu::UiRenderer& ui() {
    setup();
    static chuchu::UiRenderer u;
    return u;
}

double g_emptyCpu = 0;

void BM_EmptyFrame(benchmark::State& state) {
    Setup& s = setup();
    const double c0 = cpuSeconds();
    for (auto _ : state) {
        s.renderer->drawEmptyFrame();
        glFinish();
    }
    g_emptyCpu = (cpuSeconds() - c0) / double(state.iterations());
    state.counters["cpu_ms"] = g_emptyCpu * 1e3;
}

enum class Level { asLoaded, driving, waiting };

// `changing`: the name of a label whose text is rewritten before every frame.
void uiFrame(benchmark::State& state, const std::string& sceneName, Level level, const char* changing) {
    Setup& s = setup();
    if (!loadAndStart(state, sceneName)) return;
    // Driving: the opening panel and the screen's dark veil put away, as while the train
    // runs. Waiting: both shown, as before the child presses play.
    for (const char* name : {"baseMensajesIni", "mascaraMenu"})
        if (GameObject* o = s.engine->scene().findOrNull(name)) {
            if (level == Level::driving) o->setActive(false);
            if (level == Level::waiting) o->setActive(true);
        }
    UiText* counter = nullptr;
    if (changing) {
        GameObject* o = s.engine->scene().findOrNull(changing);
        counter = o ? o->componentOrNull<UiText>() : nullptr;
        if (!counter) {
            state.SkipWithError("no label to change");
            return;
        }
    }
    for (int i = 0; i < 3; ++i) ui().draw(s.engine->scene(), 1280, 720);
    int n = 0;
    const double c0 = cpuSeconds();
    for (auto _ : state) {
        if (counter) counter->setText(std::to_string(n++ % 1000));
        s.renderer->drawEmptyFrame();
        ui().draw(s.engine->scene(), 1280, 720);
        glFinish();
    }
    const double cpu = (cpuSeconds() - c0) / double(state.iterations());
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["ui_cpu_ms"] = (cpu - g_emptyCpu) * 1e3;
    const UiRenderer::Stats& stats = ui().lastStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.counters["Mpixels"] = stats.pixels * 1e-6;
    state.counters["texture_MiB"] = double(stats.textureBytes) / (1024.0 * 1024.0);
    state.counters["uncut_texture_MiB"] = double(stats.uncutBytes) / (1024.0 * 1024.0);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MiB"] = double(u.ru_maxrss) / 1024.0;
}

// The menu's whole frame, 3D view and UI, as the game draws it.
void BM_WholeFrameMenu(benchmark::State& state) {
    Setup& s = setup();
    std::string error;
    if (!s.engine->loadSceneNow("menu", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    s.engine->runFor(2.0f);
    for (int i = 0; i < 3; ++i) s.renderer->drawFrame(s.engine->scene());
    const double c0 = cpuSeconds();
    for (auto _ : state) {
        s.renderer->drawFrame(s.engine->scene());
        glFinish();
    }
    const double cpu = (cpuSeconds() - c0) / double(state.iterations());
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["draw_calls"] = s.renderer->lastDrawCalls();
}

void BM_UiMenu(benchmark::State& state) { uiFrame(state, "menu", Level::asLoaded, nullptr); }
void BM_UiEscena01Driving(benchmark::State& state) { uiFrame(state, "escena01", Level::driving, nullptr); }
void BM_UiEscena02Driving(benchmark::State& state) { uiFrame(state, "escena02", Level::driving, nullptr); }
void BM_UiEscena02Waiting(benchmark::State& state) { uiFrame(state, "escena02", Level::waiting, nullptr); }
// The level's clock rewritten every frame (in play it changes once a second).
void BM_UiEscena02ClockChanging(benchmark::State& state) {
    uiFrame(state, "escena02", Level::driving, "textTime");
}

}  // namespace

// The empty frame runs first, so that the UI's share can be told from it.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_WholeFrameMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_UiMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_UiEscena01Driving)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_UiEscena02Driving)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_UiEscena02Waiting)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_UiEscena02ClockChanging)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
