// The main thread's share of a level frame at 1280 x 720: escena01 (levels 1-4) and
// escena02 (levels 5-7) with the opening panel put away and the whole train nudged
// every frame, as when it runs (all its parts are moving shadow casters). The
// software renderer shades the vertices, sets up and bins the triangles on the
// thread that calls GL, and only then do its worker threads fill the pixels: the
// thread's own processor time for drawing a frame (main_ms, the wait in glFinish
// left out) is what more render threads cannot cut. wall_ms is the whole frame,
// glFinish included; tail_ms the part of it after drawFrame has returned (the worker
// threads filling what was sent last).
//
// A fixed number of frames after a warm-up (shaders compiled, the static shadow map
// drawn, what stands still settled), so that it also runs under callgrind for
// instruction counts of the drawing alone (the glFinish included: with LP_NUM_THREADS=0
// the last piece is filled there):
//   LP_NUM_THREADS=2 valgrind --tool=callgrind --collect-atstart=no bench_main_thread_bench
#include "BenchSetup.h"
#include "platform/app/Engine.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace chuchu;

namespace {

constexpr int kWarmUpFrames = 40;
constexpr int kFrames = 30;

void mainThreadShare(benchmark::State& state, const std::string& sceneName, bool playing = false) {
    Setup& s = setup();
    if (!loadAndStart(state, sceneName)) return;
    if (GameObject* panel = s.engine->scene().findOrNull("baseMensajesIni")) panel->setActive(false);
    // As played: the mask that dims the waiting level gone, the driving controls shown.
    if (GameObject* mask = s.engine->scene().findOrNull("mascaraMenu"); mask && playing) mask->setActive(false);
    if (GameObject* controls = s.engine->scene().findOrNull("Botones"); controls && playing) controls->setActive(true);
    // The cars: w00, w01, ... as the level names them.
    std::vector<std::pair<GameObject*, Vec3>> cars;
    for (int i = 0; i < 100; ++i) {
        const std::string name = std::string("w") + char('0' + i / 10) + char('0' + i % 10);
        GameObject* car = s.engine->scene().findOrNull(name);
        if (!car) break;
        cars.push_back({car, car->localPosition()});
    }
    int frame = 0;
    auto drawOne = [&](bool measured, double& mainSeconds, double& wallSeconds, double& tailSeconds) {
        const float dz = (frame++ % 2) ? 0.05f : -0.05f;
        for (auto& [car, home] : cars) car->setLocalPosition(home + Vec3(0, 0, dz));
        const auto w0 = std::chrono::steady_clock::now();
        const double t0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        if (measured) CALLGRIND_TOGGLE_COLLECT;
        s.renderer->drawFrame(s.engine->scene());
        mainSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
        const auto w1 = std::chrono::steady_clock::now();
        glFinish();
        const auto w2 = std::chrono::steady_clock::now();
        if (measured) CALLGRIND_TOGGLE_COLLECT;
        wallSeconds = std::chrono::duration<double>(w2 - w0).count();
        tailSeconds = std::chrono::duration<double>(w2 - w1).count();
    };
    double main = 0, wall = 0, tail = 0;
    for (int i = 0; i < kWarmUpFrames; ++i) drawOne(false, main, wall, tail);
    std::vector<double> mains, walls, tails;
    for (auto _ : state) {
        drawOne(true, main, wall, tail);
        mains.push_back(main);
        walls.push_back(wall);
        tails.push_back(tail);
    }
    for (auto& [car, home] : cars) car->setLocalPosition(home);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["main_ms"] = median(mains) * 1e3;
    state.counters["main_min_ms"] = (mains.empty() ? 0.0 : *std::min_element(mains.begin(), mains.end())) * 1e3;
    state.counters["wall_ms"] = median(walls) * 1e3;
    state.counters["tail_ms"] = median(tails) * 1e3;
    const SceneRenderer::Stats& stats = s.renderer->sceneRenderer().lastStats();
    state.counters["draw_calls"] = s.renderer->lastDrawCalls();
    state.counters["triangles"] = double(stats.triangles);
    state.counters["shadow_triangles"] = double(stats.shadowTriangles);
    state.counters["moving_casters"] = stats.movingCasters;
}

void BM_MainThreadEscena01(benchmark::State& state) { mainThreadShare(state, "escena01"); }
void BM_MainThreadEscena02(benchmark::State& state) { mainThreadShare(state, "escena02"); }
void BM_MainThreadPlayingEscena01(benchmark::State& state) { mainThreadShare(state, "escena01", true); }
void BM_MainThreadPlayingEscena02(benchmark::State& state) { mainThreadShare(state, "escena02", true); }

}  // namespace

BENCHMARK(BM_MainThreadEscena01)->Unit(benchmark::kMillisecond)->Iterations(kFrames)->UseRealTime();
BENCHMARK(BM_MainThreadEscena02)->Unit(benchmark::kMillisecond)->Iterations(kFrames)->UseRealTime();
BENCHMARK(BM_MainThreadPlayingEscena01)->Unit(benchmark::kMillisecond)->Iterations(kFrames)->UseRealTime();
BENCHMARK(BM_MainThreadPlayingEscena02)->Unit(benchmark::kMillisecond)->Iterations(kFrames)->UseRealTime();
