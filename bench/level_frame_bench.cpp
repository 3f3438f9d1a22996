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
// full-size user interface as the adaptive resolution does on a slow machine.
// The frames that draw the static shadow map again are told apart from the others
// (rebuild_* against steady_*: median, 95th percentile and slowest, of the wall, of the
// main thread's processor time in drawFrame and of all threads' till the frame is done), and the panning runs move the camera sideways
// back and forth, as it follows a train, so that the map's box moves every 30 frames or so.
// And at full scale once more as played (the driving controls over the view, no mask
// dimming it).
#include "BenchSetup.h"
#include "platform/app/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

// One frame's figures: wall, the main thread's processor time in drawFrame, the processor
// time of all threads till the frame is done, whether it drew the static shadow map again
// and the triangles it sent into the shadow maps.
struct FrameSample {
    double wall = 0, main = 0, cpu = 0;
    bool rebuild = false;
    double shadowTriangles = 0;
};

// Median, 95th percentile and slowest of the rebuilding frames and of the others, in ms.
void splitFigures(benchmark::State& state, const std::vector<FrameSample>& frames) {
    for (const bool rebuild : {true, false}) {
        std::vector<double> walls, mains, cpus;
        double triangles = 0;
        for (const FrameSample& f : frames)
            if (f.rebuild == rebuild) {
                walls.push_back(f.wall * 1e3);
                mains.push_back(f.main * 1e3);
                cpus.push_back(f.cpu * 1e3);
                triangles += f.shadowTriangles;
            }
        const std::string prefix = rebuild ? "rebuild_" : "steady_";
        state.counters[prefix + "frames"] = double(walls.size());
        if (walls.empty()) continue;
        using Named = std::pair<const char*, std::vector<double>*>;
        for (const auto& [name, v] : {Named{"wall", &walls}, Named{"main", &mains}, Named{"cpu", &cpus}}) {
            std::sort(v->begin(), v->end());
            state.counters[prefix + name + "_p50"] = (*v)[v->size() / 2];
            state.counters[prefix + name + "_p95"] = (*v)[std::min(v->size() - 1, v->size() * 95 / 100)];
            state.counters[prefix + name + "_max"] = v->back();
        }
        state.counters[prefix + "shadow_triangles"] = triangles / double(walls.size());
    }
}

// `panMetres`: the camera goes sideways this far a frame, back and forth across 80 m.
// `playing`: the level as played (see play()).
void levelFrame(benchmark::State& state, const std::string& sceneName, float viewScale, float panMetres = 0,
                bool playing = false) {
    Setup& s = setup();
    s.renderer->fixViewScale(viewScale);
    if (!loadAndStart(state, sceneName)) return;
    Scene& scene = s.engine->scene();
    if (GameObject* panel = scene.findOrNull("baseMensajesIni")) panel->setActive(false);
    if (playing) play();
    GameObject& car = scene.find("w00");
    const Vec3 home = car.localPosition();
    const Camera* active = SceneRenderer::activeCameraOrNull(scene);
    GameObject* camera = active ? &active->object() : nullptr;
    const Vec3 cameraHome = camera ? camera->localPosition() : Vec3(0);
    const Vec3 side = camera ? glm::normalize(Vec3(camera->right().x, 0, camera->right().z)) : Vec3(1, 0, 0);
    // The first frame uploads the level's meshes and draws its shadow map whole: not play.
    s.renderer->drawFrame(scene);
    glFinish();
    std::vector<FrameSample> frames;
    double total = 0, tail = 0;
    int frame = 0;
    int builds = s.renderer->sceneRenderer().lastStats().staticShadowBuilds;
    const double c0 = cpuSeconds();
    for (auto _ : state) {
        car.setLocalPosition(home + Vec3(0, 0, (frame % 2) ? 0.05f : -0.05f));
        if (camera && panMetres > 0) {
            // A triangle wave: 0 .. 80 m and back.
            const float along = std::fmod(float(frame) * panMetres, 160.0f);
            camera->setLocalPosition(cameraHome + side * (along < 80 ? along : 160 - along));
        }
        ++frame;
        const auto t0 = std::chrono::steady_clock::now();
        const double m0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), p0 = cpuSeconds();
        s.renderer->drawFrame(scene);
        const double main = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - m0;
        const auto t1 = std::chrono::steady_clock::now();
        glFinish();
        const auto t2 = std::chrono::steady_clock::now();
        const double wall = std::chrono::duration<double>(t2 - t0).count();
        tail += std::chrono::duration<double>(t2 - t1).count();
        const double cpuOfFrame = cpuSeconds() - p0;
        total += wall;
        const SceneRenderer::Stats& st = s.renderer->sceneRenderer().lastStats();
        frames.push_back({wall, main, cpuOfFrame, st.staticShadowBuilds != builds, double(st.shadowTriangles)});
        builds = st.staticShadowBuilds;
    }
    const double cpu = (cpuSeconds() - c0) / double(state.iterations());
    car.setLocalPosition(home);
    if (camera) camera->setLocalPosition(cameraHome);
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
    state.counters["whole_shadow_builds"] = stats.wholeShadowBuilds;
    state.counters["moving_casters"] = stats.movingCasters;
    state.counters["hidden_pixels"] = double(stats.hiddenPixels);
    if (g_emptySeconds > 0) state.counters["ratio_to_empty"] = seconds / g_emptySeconds;
    state.counters["view_scale"] = s.renderer->viewScale();
    state.counters["peak_MiB"] = peakMiB();
    splitFigures(state, frames);
}

void BM_LevelFrameEscena01(benchmark::State& state) { levelFrame(state, "escena01", 1.0f); }
void BM_LevelFrameEscena02(benchmark::State& state) { levelFrame(state, "escena02", 1.0f); }
void BM_LevelFramePlayingEscena01(benchmark::State& state) { levelFrame(state, "escena01", 1.0f, 0, true); }
void BM_LevelFramePlayingEscena02(benchmark::State& state) { levelFrame(state, "escena02", 1.0f, 0, true); }
void BM_LevelFrameEscena01Scale085(benchmark::State& state) { levelFrame(state, "escena01", 0.85f); }
void BM_LevelFrameEscena02Scale085(benchmark::State& state) { levelFrame(state, "escena02", 0.85f); }
void BM_LevelFrameEscena01Scale070(benchmark::State& state) { levelFrame(state, "escena01", 0.7f); }
void BM_LevelFrameEscena02Scale070(benchmark::State& state) { levelFrame(state, "escena02", 0.7f); }
void BM_LevelPanEscena01(benchmark::State& state) { levelFrame(state, "escena01", 1.0f, 0.8f); }
void BM_LevelPanEscena02(benchmark::State& state) { levelFrame(state, "escena02", 1.0f, 0.8f); }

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
BENCHMARK(BM_LevelPanEscena01)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LevelPanEscena02)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
