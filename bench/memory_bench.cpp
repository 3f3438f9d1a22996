// Peak resident memory of the game with a window, playing level 5 (escena02) from the
// menu, against an empty SDL + GL window that shows one cleared frame, and against that
// window drawing one triangle with a trivial shader (what wakes the GL driver's code
// generator), each in a fresh process. Besides the peaks, what the game's memory holds
// at the end of the level's first seconds, from /proc/self/smaps: the heap and anonymous
// maps (the GL driver's textures and buffers, the game's own data), the GL driver's code
// (LLVM, llvmpipe), the font files and the rest of the files mapped; the ten biggest
// mappings go to stderr. Uses SDL's offscreen driver unless SDL_VIDEODRIVER says
// otherwise (x11 under Xvfb is what a desktop window costs).
#include "platform/app/Engine.h"
#include "platform/app/Launcher.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/render/Gl.h"

#include "EmptyWindow.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace chuchu;

namespace {

namespace fs = std::filesystem;

// Resident KiB by kind of mapping.
struct Resident {
    double heap = 0, driverCode = 0, fonts = 0, otherFiles = 0;
};

// `print`: the biggest mappings go to stderr as well.
Resident residentNow(bool print = false) {
    Resident r;
    std::map<std::string, double> byName;
    std::ifstream in("/proc/self/smaps");
    std::string line, name;
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            std::istringstream w(line);
            std::string range, perms, offset, dev, inode;
            w >> range >> perms >> offset >> dev >> inode;
            // A map with no path (heap, stacks, the driver's own) has nothing after the inode.
            name.clear();
            std::getline(w >> std::ws, name);
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        const double kb = std::atof(line.c_str() + 4);
        byName[name.empty() ? "[anonymous]" : name] += kb;
        if (name.empty() || name[0] == '[')
            r.heap += kb;
        else if (name.find("libLLVM") != std::string::npos || name.find("_dri.so") != std::string::npos)
            r.driverCode += kb;
        else if (name.find("/fonts/") != std::string::npos)
            r.fonts += kb;
        else
            r.otherFiles += kb;
    }
    if (print) {
        std::vector<std::pair<double, std::string>> top;
        for (const auto& [n, kb] : byName) top.emplace_back(kb, n);
        std::sort(top.rbegin(), top.rend());
        for (std::size_t i = 0; i < top.size() && i < 10; ++i)
            std::fprintf(stderr, "  %7.1f MiB  %s\n", top[i].first / 1024, top[i].second.c_str());
    }
    return r;
}

// What a child reports back.
struct Report {
    bool ok = false;
    double peakKiB = 0;
    Resident resident;
};

// Runs `measure` in a fresh process; its peak is the child's own.
template <class F> Report inChild(F measure) {
    int fd[2];
    if (pipe(fd) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        Report r = measure();
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        r.peakKiB = double(u.ru_maxrss);
        (void)!write(fd[1], &r, sizeof r);
        _exit(0);
    }
    close(fd[1]);
    Report r;
    if (read(fd[0], &r, sizeof r) != sizeof r) r = Report{};
    close(fd[0]);
    waitpid(pid, nullptr, 0);
    return r;
}

Report emptyWindow() {
    Report r;
    SDL_Window* w = openEmptyGlWindow();
    if (!w) return r;
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    for (int i = 0; i < 3; ++i) {
        clearColor(0.55f, 0.78f, 0.98f, 1);
        clear(0x00004000 | 0x00000100);  // colour and depth
        SDL_GL_SwapWindow(w);
    }
    r.resident = residentNow();
    r.ok = true;
    return r;
}

// The empty window drawing one triangle with a trivial program: what any window that
// draws with a shader pays, the GL driver's code generator (LLVM under llvmpipe) woken.
Report emptyWindowWithShader() {
    Report r;
    SDL_Window* w = openEmptyGlWindow();
    if (!w) return r;
    GLuint program = 0;
    try {
        program = gl::program("#version 300 es\n"
                              "void main() {\n"
                              "    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
                              "    gl_Position = vec4(p, 0.0, 1.0);\n"
                              "}\n",
                              "#version 300 es\n"
                              "precision mediump float;\n"
                              "out vec4 colour;\n"
                              "void main() { colour = vec4(0.55, 0.78, 0.98, 1.0); }\n",
                              "trivial");
    } catch (const std::runtime_error&) {
        return r;
    }
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glUseProgram(program);
    for (int i = 0; i < 3; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(w);
    }
    r.resident = residentNow();
    r.ok = true;
    return r;
}

// Samples the resident memory once the level has run a while.
Resident g_sample;
int g_levelFrames = 0;
class Sampler : public EngineModule {
public:
    void sceneLoaded(Scene& scene) override { inLevel_ = scene.name() == "escena02"; }
    void render(Scene&) override {
        if (inLevel_ && ++g_levelFrames == 150) g_sample = residentNow(true);
    }

private:
    bool inLevel_ = false;
};
const bool samplerRegistered = ModuleRegistry::addModule("bench-memory-sampler", 95, [](const EngineSettings&) {
    return std::make_unique<Sampler>();
});

Report gameInLevel5() {
    Report r;
    const fs::path dir = fs::temp_directory_path() / ("chuchu-memory-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path play = dir / "level5.play";
    // From the menu into level 5, the train started, then driving for a while.
    std::ofstream(play) << "until scene == \"menu\" timeout 30\n"
                           "press GUInivel05\n"
                           "until scene == \"escena02\" timeout 10\n"
                           "wait 1\n"
                           "tap GUIjugar\n"
                           "wait 0.5\n"
                           "tap GUIsentido\n"
                           "press GUIpotenciaMas\n"
                           "wait 2\n"
                           "release GUIpotenciaMas\n"
                           "wait 4\n";
    const int status = Launcher::run({"--prefs", dir.string(), "--seed", "1", "--lang", "English", "--pref",
                                      "nivelMax=5", "--play", play.string()});
    fs::remove_all(dir);
    r.ok = status == 0 && g_levelFrames >= 150;
    r.resident = g_sample;
    return r;
}

void report(benchmark::State& state, const char* prefix, const Report& r) {
    const auto mib = [](double kb) { return kb / 1024.0; };
    state.counters[std::string(prefix) + "peak_MiB"] = mib(r.peakKiB);
    state.counters[std::string(prefix) + "heap_anon_MiB"] = mib(r.resident.heap);
    state.counters[std::string(prefix) + "driver_code_MiB"] = mib(r.resident.driverCode);
    state.counters[std::string(prefix) + "fonts_MiB"] = mib(r.resident.fonts);
    state.counters[std::string(prefix) + "other_files_MiB"] = mib(r.resident.otherFiles);
}

void BM_PeakMemoryLevel5(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    for (auto _ : state) {
        const Report empty = inChild(emptyWindow);
        const Report shaded = inChild(emptyWindowWithShader);
        const Report game = inChild(gameInLevel5);
        if (!empty.ok || !shaded.ok || !game.ok) {
            state.SkipWithError("no window, or the level did not run");
            return;
        }
        report(state, "empty_", empty);
        report(state, "shader_", shaded);
        report(state, "game_", game);
        state.counters["over_empty_MiB"] = (game.peakKiB - empty.peakKiB) / 1024.0;
        state.counters["over_shader_MiB"] = (game.peakKiB - shaded.peakKiB) / 1024.0;
    }
}

}  // namespace

BENCHMARK(BM_PeakMemoryLevel5)->Iterations(1)->Unit(benchmark::kMillisecond);
