// Start-up synthesis of the game's sound clips, and the per-frame cost of the
// audio and animation bookkeeping.
#include "platform/anim/Animator.h"
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/scene/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

// The whole file is read into a string before parsing. A file that cannot be opened gives empty
// text, on which parse throws, and nothing here catches it.
nlohmann::json gameClips() {
    std::ifstream in(std::string(CHUCHU_DATA_DIR) + "/audio/clips.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

void BM_SynthesizeAllClips(benchmark::State& state) {
    // Kept in a named variable because items() only refers to the JSON it walks. Being const, it
    // cannot gain a missing "clips" key on lookup, so the file must have one.
    const nlohmann::json doc = gameClips();
    std::vector<chuchu::ClipDescription> clips;
    for (const auto& [name, value] : doc["clips"].items()) clips.push_back(chuchu::parseClipDescription(name, value));
    // One iteration makes the whole set, so the time reported is for all clips together; reading
    // and parsing stay outside it.
    for (auto _ : state)
        for (const auto& c : clips) benchmark::DoNotOptimize(chuchu::synthesizeClip(c, 44100));
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

// Twenty figures swaying and twenty looping sources, one headless frame at a time.
void BM_FrameWithFiguresAndSources(benchmark::State& state) {
    std::string objects;
    for (int i = 0; i < 20; ++i) {
        // JSON allows no trailing comma, so one goes before each object but the first: 20 objects,
        // 19 commas.
        if (i) objects += ",";
        // The position keys end where they begin, so the loop closes without a jump.
        objects += R"({"name": "f)" + std::to_string(i) + R"(", "components": [
            {"type": "AudioSource", "clip": "ruedas", "loop": true, "playOnStart": true},
            {"type": "Animator", "default": "a", "states": {"a": {"loop": true, "duration": 2, "relative": true,
              "keys": [{"t": 0, "position": [0, 0, 0]}, {"t": 1, "position": [0, 1, 0]}, {"t": 2, "position": [0, 0, 0]}],
              "tracks": {"arm": [{"t": 0, "rotation": [0, 0, 0]}, {"t": 2, "rotation": [0, 0, 90]}]}}}}],
            "children": [{"name": "arm"}]})";
    }
    chuchu::Engine engine{chuchu::EngineSettings{true}};
    chuchu::ModuleRegistry::install(engine, {"anim", "audio"});
    engine.adoptScene(chuchu::SceneLoader::loadText(R"({"objects": [)" + objects + "]}", "bench.json", "bench"));
    // A fixed step, whatever the real time: the 2 s animation spans 60 iterations.
    for (auto _ : state) engine.frame(1.0f / 30.0f);
}
BENCHMARK(BM_FrameWithFiguresAndSources);

}  // namespace
