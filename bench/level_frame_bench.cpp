// Frame time of a real level at 1280 x 720: the tutorial layout (escena01) and the big
// one (escena02), with the level's opening panel put away, each as a ratio to an empty frame
// (clear and present) measured in the same run, so that figures from different
// machines compare. The lead car is nudged back and forth before every frame, as a
// running train would be, so that what moves is drawn as it is in play. Headless
// (SDL's offscreen driver): glFinish stands for the swap that a real window would wait
// on; tail_ms is the part of the wall time after drawFrame has returned (the software
// renderer's threads filling what was sent last). Besides the wall time, cpu_ms is the processor time of all the process's threads
// (the software renderer's included) per frame: on a busy machine it moves far less.
// Also prints the run's peak resident memory. Each level is drawn with its 3D view at
// the fixed scales 1, 0.85 and 0.7 of the window (view_scale), scaled up under the
// full-size user interface as the adaptive resolution does on a slow machine; and at full
// scale once more as played (the driving controls over the view, no mask dimming it).
#include "BenchSetup.h"
#include "platform/app/Engine.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

using namespace chuchu;

namespace {

double g_emptySeconds = 0, g_emptyCpu = 0;

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void BM_EmptyFrame(benchmark::State& state) {
    Setup& s = setup();
    double total = 0;
    const double c0 = cpuSeconds();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.renderer->drawEmptyFrame();
        glFinish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_emptySeconds = total / double(state.iterations());
    g_emptyCpu = (cpuSeconds() - c0) / double(state.iterations());
    state.counters["cpu_ms"] = g_emptyCpu * 1e3;
    state.counters["peak_MiB"] = peakMiB();
}

// A level as played: the screen's mask that dims the view while the level waits is
// gone and the driving controls show over the view.
void play() {
    Scene& scene = setup().engine->scene();
    if (GameObject* mask = scene.findOrNull("mascaraMenu")) mask->setActive(false);
    if (GameObject* controls = scene.findOrNull("Botones")) controls->setActive(true);
}

void levelFrame(benchmark::State& state, const std::string& sceneName, float viewScale, bool playing = false) {
    Setup& s = setup();
    s.renderer->fixViewScale(viewScale);
    if (!loadAndStart(state, sceneName)) return;
    if (GameObject* panel = s.engine->scene().findOrNull("baseMensajesIni")) panel->setActive(false);
    if (playing) play();
    GameObject& car = s.engine->scene().find("w00");
    const Vec3 home = car.localPosition();
    double total = 0, tail = 0;
    int frame = 0;
    const double c0 = cpuSeconds();
    for (auto _ : state) {
        car.setLocalPosition(home + Vec3(0, 0, (frame++ % 2) ? 0.05f : -0.05f));
        const auto t0 = std::chrono::steady_clock::now();
        s.renderer->drawFrame(s.engine->scene());
        const auto t1 = std::chrono::steady_clock::now();
        glFinish();
        const auto t2 = std::chrono::steady_clock::now();
        total += std::chrono::duration<double>(t2 - t0).count();
        tail += std::chrono::duration<double>(t2 - t1).count();
    }
    const double cpu = (cpuSeconds() - c0) / double(state.iterations());
    car.setLocalPosition(home);
    const double seconds = total / double(state.iterations());
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["tail_ms"] = tail / double(state.iterations()) * 1e3;
    if (g_emptyCpu > 0) state.counters["cpu_ratio"] = cpu / g_emptyCpu;
    state.counters["draw_calls"] = s.renderer->lastDrawCalls();
    const SceneRenderer::Stats& stats = s.renderer->sceneRenderer().lastStats();
    state.counters["triangles"] = double(stats.triangles);
    state.counters["far_triangles"] = double(stats.farTriangles);
    state.counters["sunlit_triangles"] = double(stats.sunlitTriangles);
    state.counters["distant_triangles"] = double(stats.distantTriangles);
    state.counters["middle_triangles"] = double(stats.middleTriangles);
    state.counters["shadow_triangles"] = double(stats.shadowTriangles);
    state.counters["static_shadow_builds"] = stats.staticShadowBuilds;
    state.counters["moving_casters"] = stats.movingCasters;
    state.counters["hidden_pixels"] = double(stats.hiddenPixels);
    if (g_emptySeconds > 0) state.counters["ratio_to_empty"] = seconds / g_emptySeconds;
    state.counters["view_scale"] = s.renderer->viewScale();
    state.counters["peak_MiB"] = peakMiB();
}

void BM_LevelFrameEscena01(benchmark::State& state) { levelFrame(state, "escena01", 1.0f); }
void BM_LevelFrameEscena02(benchmark::State& state) { levelFrame(state, "escena02", 1.0f); }
void BM_LevelFramePlayingEscena01(benchmark::State& state) { levelFrame(state, "escena01", 1.0f, true); }
void BM_LevelFramePlayingEscena02(benchmark::State& state) { levelFrame(state, "escena02", 1.0f, true); }
void BM_LevelFrameEscena01Scale085(benchmark::State& state) { levelFrame(state, "escena01", 0.85f); }
void BM_LevelFrameEscena02Scale085(benchmark::State& state) { levelFrame(state, "escena02", 0.85f); }
void BM_LevelFrameEscena01Scale070(benchmark::State& state) { levelFrame(state, "escena01", 0.7f); }
void BM_LevelFrameEscena02Scale070(benchmark::State& state) { levelFrame(state, "escena02", 0.7f); }

}  // namespace

// The empty frame runs first, so that the levels' ratios have it to compare with.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_LevelFrameEscena01)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelFrameEscena02)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelFramePlayingEscena01)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelFramePlayingEscena02)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelFrameEscena01Scale085)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelFrameEscena02Scale085)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelFrameEscena01Scale070)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelFrameEscena02Scale070)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
