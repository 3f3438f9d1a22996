/*
 * Keeps the list of voices that is the truth about what sounds, with or without a device. Voices
 * enter through add(), move on in advance() and are only marked done when they end; sweep() erases
 * them once their handle is zero. Speech runs through the same list as ownerless one-shots, fed
 * one clip at a time from a queue. Group gains are the exception to per-scene state: one table
 * serves all worlds.
 */
#include "platform/audio/AudioWorld.h"

#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace chuchu {

namespace {
constexpr float kMinPitch = 0.05f, kMaxPitch = 4.0f;

float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

// The clip must not be null. Sweeping and appending both move voices, so no reference into the
// list may be kept across this call.
void AudioWorld::add(Voice v) {
    // Also without an audio module (tests of game rules), ended voices do not pile up.
    sweep();
    // Counted before the limit is checked, so a one-shot dropped for lack of room is still heard.
    ++heard_[v.clip->name];
    std::size_t live = 0;
    for (const Voice& x : voices_) live += x.done ? 0 : 1;
    if (live >= kMaxVoices) {
        // New voices go to the back, so the first match is the oldest. Speech is passed over so
        // that effects cannot cut it.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& x) { return !x.done && x.oneShot && !x.speech; });
        if (oldest != voices_.end()) oldest->done = oldest->stoppedByCall = true;
        else if (v.oneShot) return;  // every voice is a source's own clip: this one-shot stays silent
    }
    voices_.push_back(std::move(v));
}

void AudioWorld::play(AudioSource& owner, std::shared_ptr<const SynthClip> clip) {
    for (Voice& v : voices_)
        if (v.owner == &owner && !v.oneShot && !v.done) v.done = v.stoppedByCall = true;
    Voice v;
    v.owner = &owner;
    v.clip = std::move(clip);
    add(std::move(v));
}

void AudioWorld::playOneShot(AudioSource& owner, std::shared_ptr<const SynthClip> clip, float scale) {
    Voice v;
    v.owner = &owner;
    v.clip = std::move(clip);
    v.oneShot = true;
    v.scale = std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f;
    add(std::move(v));
}

void AudioWorld::stop(AudioSource& owner) {
    for (Voice& v : voices_)
        if (v.owner == &owner && !v.done) v.done = v.stoppedByCall = true;
}

bool AudioWorld::isPlaying(const AudioSource& owner) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == &owner && !v.done; });
}

// Voices may outlive their source until the module has taken their handles, so the pointer is
// cleared to keep gainOf() and pitchOf() from following it.
void AudioWorld::forget(AudioSource& owner) {
    stop(owner);
    for (Voice& v : voices_)
        if (v.owner == &owner) v.owner = nullptr;
}

void AudioWorld::stopAll() {
    for (Voice& v : voices_) v.done = v.stoppedByCall = true;
    speechQueue_.clear();
}

void AudioWorld::say(std::vector<std::shared_ptr<const SynthClip>> clips) {
    for (Voice& v : voices_)
        if (v.speech && !v.done) v.done = v.stoppedByCall = true;
    // add() reads the clip's name, so nulls must go first.
    std::erase(clips, nullptr);
    // Kept last first, so that the next one comes off the back.
    speechQueue_.assign(clips.rbegin(), clips.rend());
    sayNext();
}

void AudioWorld::sayNext() {
    if (speechQueue_.empty()) return;
    Voice v;
    v.clip = std::move(speechQueue_.back());
    speechQueue_.pop_back();
    v.oneShot = true;
    v.speech = true;
    add(std::move(v));
}

bool AudioWorld::speaking() const {
    return !speechQueue_.empty() ||
           std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.speech && !v.done; });
}

// A fresh voice skips one step, because dt covers time before it began. After that, a frame of
// 0.02 s at pitch 1.5 moves it 0.03 s, so a clip of 0.5 s ends on the 17th step.
void AudioWorld::advance(double dt) {
    for (Voice& v : voices_) {
        if (v.done) continue;
        if (v.fresh) {
            v.fresh = false;
            continue;
        }
        v.position += dt * pitchOf(v);
        if (!loops(v) && v.position >= v.clip->duration) v.done = true;
    }
    const bool saying = std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.speech && !v.done; });
    if (!saying) sayNext();
}

void AudioWorld::sweep() {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done && !v.handle; }),
                  voices_.end());
}

int AudioWorld::heard(const std::string& clip) const {
    auto it = heard_.find(clip);
    return it == heard_.end() ? 0 : it->second;
}

namespace {
// Built on first use, so it can be reached during static initialization too.
std::map<std::string, float>& groupGains() {
    static std::map<std::string, float> gains;
    return gains;
}
}  // namespace

void AudioWorld::setGroupGain(const std::string& group, float gain) {
    // A gain that is not finite counts as unset, giving 1, where clamp01 alone would mute the
    // group.
    groupGains()[group] = std::isfinite(gain) ? clamp01(gain) : 1.0f;
}

float AudioWorld::groupGain(const std::string& group) {
    const auto it = groupGains().find(group);
    return it == groupGains().end() ? 1.0f : it->second;
}

// Speech is decided first because it has no owner and would otherwise be muted by the next test.
float AudioWorld::gainOf(const Voice& v) {
    if (v.speech) return v.done ? 0.0f : 1.0f;
    if (!v.owner || v.done) return 0;
    if (!v.owner->object().activeInHierarchy()) return 0;
    const float volume = clamp01(v.owner->volume);
    // The scale can lift a quiet source but not past full volume: 0.5 × 3 is held to 1, and a
    // group gain of 0.5 then gives 0.5.
    return clamp01(v.oneShot ? volume * v.scale : volume) * groupGain(v.owner->group);
}

float AudioWorld::pitchOf(const Voice& v) {
    if (!v.owner) return 1;
    const float p = v.owner->pitch;
    return std::isfinite(p) ? std::clamp(p, kMinPitch, kMaxPitch) : 1.0f;
}

bool AudioWorld::loops(const Voice& v) { return !v.oneShot && v.owner && v.owner->loop; }

}  // namespace chuchu
