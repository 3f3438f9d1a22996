/*
 * Maps each spoken text of one language to its recording and hands recordings to the scene's
 * AudioWorld. useLanguage fills the map from an index file; until it succeeds, lookups find
 * nothing and say returns false. The functions share one static state without a lock, so a call
 * that changes it must not overlap with another.
 */
#include "platform/audio/Speech.h"

#include "platform/app/Log.h"
#include "platform/audio/AudioWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace chuchu {

namespace {

struct SpeechState {
    bool enabled = true;
    std::string folder;
    std::map<std::string, std::shared_ptr<const SynthClip>> byText;
};

SpeechState& state() {
    static SpeechState s;
    return s;
}

// The first root that holds an index wins, so dataRoot() takes precedence over the generated data.
// With the error code, a path that cannot be examined counts as absent instead of throwing.
std::filesystem::path findFolderOrEmpty(const std::string& folder) {
    std::vector<std::filesystem::path> roots = {dataRoot()};
#ifdef CHUCHU_GENERATED_DATA
    roots.emplace_back(CHUCHU_GENERATED_DATA);
#endif
    for (const auto& root : roots) {
        std::error_code ec;
        const auto dir = root / "speech" / folder;
        if (std::filesystem::is_regular_file(dir / "index.json", ec)) return dir;
    }
    return {};
}

}  // namespace

void Speech::useLanguage(const std::string& folder) {
    SpeechState& s = state();
    // Cleared before anything can fail, so a failed change leaves no texts of the previous
    // language. The folder name is set only at the end and stays empty on the early returns.
    s.byText.clear();
    s.folder.clear();
    const auto dir = findFolderOrEmpty(folder);
    if (dir.empty()) {
        Log::dataError("speech/" + folder + "/index.json: not found; the texts are not spoken");
        return;
    }
    const std::string label = (dir / "index.json").string();
    nlohmann::json doc;
    try {
        std::ifstream in(dir / "index.json");
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        Log::dataError(label + ": broken JSON: " + e.what());
        return;
    }
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) {
        Log::dataError(label + ": key \"clips\": expected a list of spoken texts");
        return;
    }
    for (const auto& e : doc["clips"]) {
        // A bad entry is skipped and the others are kept. The file has to be a plain name because
        // it is joined to the index's own folder.
        const bool ok = e.is_object() && e.value("clip", "").rfind("voz_", 0) == 0 && e.contains("text") &&
                        e["text"].is_string() && e.value("file", "").find('/') == std::string::npos &&
                        !e.value("file", "").empty() && e.value("seconds", 0.0) > 0 && e.value("sampleRate", 0) >= 8000;
        if (!ok) {
            Log::dataError(label + ": key \"clips\": an entry without clip, text, file, seconds and sampleRate; left out");
            continue;
        }
        auto clip = std::make_shared<SynthClip>();
        clip->name = e["clip"].get<std::string>();
        clip->sampleRate = e["sampleRate"].get<int>();
        clip->duration = e["seconds"].get<double>();
        clip->oggFile = dir / e["file"].get<std::string>();
        // The first recording of a text wins (two slots may hold the same text).
        s.byText.emplace(e["text"].get<std::string>(), std::move(clip));
    }
    s.folder = folder;
}

void Speech::setEnabled(bool on) { state().enabled = on; }
bool Speech::enabled() { return state().enabled; }
const std::string& Speech::folder() { return state().folder; }

std::shared_ptr<const SynthClip> Speech::clipForTextOrNull(const std::string& text) {
    const auto& byText = state().byText;
    auto it = byText.find(text);
    return it == byText.end() ? nullptr : it->second;
}

// Texts without a recording are passed over and the rest keep their order. False means that
// nothing was handed on to be played.
bool Speech::say(Scene& scene, const std::vector<std::string>& texts) {
    if (!enabled()) return false;
    std::vector<std::shared_ptr<const SynthClip>> clips;
    for (const std::string& t : texts)
        if (auto clip = clipForTextOrNull(t)) clips.push_back(std::move(clip));
    if (clips.empty()) return false;
    scene.service<AudioWorld>().say(std::move(clips));
    return true;
}

// At least one character must follow the prefix: "voz_" alone is refused, "voz_a" is accepted.
// Searching from position 0 tests only the beginning of the name.
bool Speech::isSpeechClipName(const std::string& name) { return name.size() > 4 && name.rfind("voz_", 0) == 0; }

}  // namespace chuchu
