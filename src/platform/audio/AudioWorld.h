#pragma once
// What sounds in one scene, kept whether or not there is an audio device: every
// voice (a clip started by play() or playOneShot()), how far it has played, and
// how many times each clip was started since the scene loaded (heard(CLIP) in
// play scripts). The "audio" module mirrors the voices onto OpenAL sources.

#include "platform/audio/ClipLibrary.h"
#include "platform/scene/Scene.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace chuchu {

class AudioSource;

struct Voice {
    AudioSource* owner = nullptr;  // null once the source is gone
    std::shared_ptr<const SynthClip> clip;
    bool oneShot = false;
    float scale = 1;      // one-shots: the volume scale
    double position = 0;  // seconds into the clip (advanced by the frame's duration times the pitch)
    bool fresh = true;    // started during this frame: not advanced yet
    bool done = false;
    bool stoppedByCall = false;  // ended by stop(): cut at once, no tail
    unsigned handle = 0;  // OpenAL source, 0 when silent
    bool speech = false;  // a spoken text: no source, full volume, ducks the others
};

class AudioWorld : public SceneService {
public:
    // At most this many voices at once; a new one ends the oldest one-shot.
    static constexpr std::size_t kMaxVoices = 48;

    void play(AudioSource& owner, std::shared_ptr<const SynthClip> clip);
    void playOneShot(AudioSource& owner, std::shared_ptr<const SynthClip> clip, float scale);
    void stop(AudioSource& owner);
    bool isPlaying(const AudioSource& owner) const;
    // The source is going away: its voices end and forget it.
    void forget(AudioSource& owner);
    void stopAll();

    // Speaks the clips one after another, cutting whatever was being said.
    void say(std::vector<std::shared_ptr<const SynthClip>> clips);
    // A spoken text is playing or waiting its turn.
    bool speaking() const;
    // While something is said every other voice plays at this share of its volume.
    static constexpr float kDuck = 0.25f;
    float duckOf(const Voice& v) const { return !v.speech && speaking() ? kDuck : 1.0f; }

    // Advances every voice by dt seconds of game time at its source's pitch.
    void advance(double dt);
    std::vector<Voice>& voices() { return voices_; }
    // Drops ended voices (after the module has released their OpenAL sources).
    void sweep();

    int heard(const std::string& clip) const;

    // Gain of a mixer group ("music", "effects"), 0..1, applied over every source of
    // that group from the next frame on; it outlives scenes. An unset group is 1.
    static void setGroupGain(const std::string& group, float gain);
    static float groupGain(const std::string& group);

    // What the module gives OpenAL for a voice: volume within 0..1 times its source's
    // group gain (muted while the object is inactive), pitch kept positive and finite.
    static float gainOf(const Voice& v);
    static float pitchOf(const Voice& v);
    static bool loops(const Voice& v);

private:
    void add(Voice v);
    void sayNext();
    std::vector<Voice> voices_;
    std::vector<std::shared_ptr<const SynthClip>> speechQueue_;
    std::map<std::string, int> heard_;
};

}  // namespace chuchu
