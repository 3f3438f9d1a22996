/*
 * Reads clip descriptions from JSON into a table of shared SynthClip objects and leaves their
 * samples for later. The samples are made on the first pcm() call, either by the background worker
 * or by whoever needs the clip sooner, under a lock each clip has for itself. The table has no
 * lock, so the worker gets its own list of clips. A load fills new tables and swaps them in at the
 * end, so text that fails to parse leaves the previous clips in place.
 */
#include "platform/audio/ClipLibrary.h"

#include "platform/app/Log.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/OggVorbis.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonPlace.h"
#include "platform/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace chuchu {

namespace {
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

std::vector<std::int16_t> toPcm(const std::vector<float>& s) {
    std::vector<std::int16_t> out(s.size());
    // Clamping comes first because a value beyond 1 would not fit 16 bits. For example, 0.5
    // becomes 16384 and -1 becomes -32767.
    for (std::size_t i = 0; i < s.size(); ++i)
        out[i] = std::int16_t(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}
}  // namespace

// The lock is held while the samples are made, so a second caller waits for them instead of making
// them again. The returned pointer keeps them alive after releasePcm(); a later call then makes
// them anew.
std::shared_ptr<const std::vector<std::int16_t>> SynthClip::pcm() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!pcm_) {
        pcm_ = std::make_shared<const std::vector<std::int16_t>>(
            oggFile.empty() ? toPcm(synthesizeClip(description, sampleRate)) : decodeOggVorbis(oggFile));
        made_ = true;
    }
    return pcm_;
}

void SynthClip::prepare() const {
    {
        // The lock must end with this block, since pcm() takes the same mutex, which is not
        // recursive. made_ stays true after releasePcm(), so the worker does not remake samples
        // that were already used and dropped.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (made_) return;
    }
    (void)pcm();
}

void SynthClip::releasePcm() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    pcm_.reset();
}

bool SynthClip::holdsPcm() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return pcm_ != nullptr;
}

ClipLibrary& ClipLibrary::instance() {
    static ClipLibrary library;
    return library;
}

ClipLibrary::~ClipLibrary() { stopWorker(); }

// The worker looks at the flag between clips, so the join waits for at most the clip in progress.
// The flag is lowered afterwards, or the next worker would quit at once.
void ClipLibrary::stopWorker() {
    if (!worker_.joinable()) return;
    stopWorker_ = true;
    worker_.join();
    stopWorker_ = false;
}

void ClipLibrary::synthesizeInBackground() {
    // Assigning to a std::thread that is still joinable would terminate the program.
    stopWorker();
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: each clip is made on the main thread when first played.
#else
    std::vector<std::shared_ptr<const SynthClip>> clips;
    for (const auto& [name, clip] : clips_) clips.push_back(clip);
    // The worker holds its own references: a reload meanwhile only makes its work unused.
    worker_ = std::thread([this, clips = std::move(clips)] {
        for (const auto& clip : clips) {
            if (stopWorker_) return;
            clip->prepare();
        }
    });
#endif
}

void ClipLibrary::ensureLoaded() {
    if (tried_) return;
    // Set before loading, so a missing file is reported once and not at every play. The loaders
    // set it too, which keeps clips loaded directly from being replaced by the default file.
    tried_ = true;
    loadFile(dataRoot() / "audio" / "clips.json");
}

bool ClipLibrary::loadFile(const std::filesystem::path& file) {
    tried_ = true;
    const std::string label = file.string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || size > kMaxFileBytes || !in) {
        Log::dataError(label + ": cannot read the sound clips; the game plays silently");
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str(), label);
}

bool ClipLibrary::loadText(const std::string& text, const std::string& label) {
    tried_ = true;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number too large for a double ("1e999"): named by its key.
        std::string what = e.what();
        // Drops the library's prefix: "[json.exception.parse_error.101] parse error" becomes
        // "parse error".
        if (const std::size_t end = what.find("] "); what.rfind("[json.", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        const std::string place = jsonErrorPlace(text);
        Log::dataError(label + ": " + (place.empty() ? "" : "key \"" + place + "\": ") + what +
                       "; the game plays silently");
        return false;
    }
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object()) {
        Log::dataError(label + ": key \"clips\": expected an object of named clips; the game plays silently");
        return false;
    }
    int sampleRate = 44100;
    if (doc.contains("sampleRate")) {
        const auto& sr = doc["sampleRate"];
        if (!sr.is_number_integer() || sr.get<int>() < 8000 || sr.get<int>() > 96000)
            Log::dataError(label + ": key \"sampleRate\": expected a whole number from 8000 to 96000; using 44100");
        else
            sampleRate = sr.get<int>();
    }
    std::map<std::string, std::shared_ptr<const SynthClip>> clips;
    std::set<std::string> silent;
    for (const auto& [name, value] : doc["clips"].items()) {
        // Caught per clip, so one bad description costs one sound. Its name is remembered as
        // silent, which lets scenes that use it still load.
        try {
            const ClipDescription desc = parseClipDescription(name, value);
            auto clip = std::make_shared<SynthClip>();
            clip->name = name;
            clip->sampleRate = sampleRate;
            clip->loop = desc.loop;
            // As many samples as synthesizeClip makes.
            clip->duration = std::max(1.0, std::round(double(desc.length) * sampleRate)) / sampleRate;
            clip->description = desc;
            clips[name] = std::move(clip);
        } catch (const DataError& e) {
            Log::dataError(label + ": key \"clips." + name + "\": " + e.what() + "; this sound stays silent");
            silent.insert(name);
        }
    }
    // Voices and the worker hold shared pointers, so replaced clips live on until they let go.
    clips_ = std::move(clips);
    silent_ = std::move(silent);
    ++generation_;
    return true;
}

std::shared_ptr<const SynthClip> ClipLibrary::findOrNull(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

// With no clips loaded every name is accepted, so an unreadable sound file leaves the game silent
// instead of making its scenes fail.
bool ClipLibrary::mayName(const std::string& name) const {
    return clips_.empty() || clips_.count(name) || silent_.count(name);
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

}  // namespace chuchu
