#pragma once
// An audio source on an object: a clip (synthesized at start-up from data/audio
// descriptions: "silbato", "frenada", "crash", ...), volume 0..1, pitch, looping.
// With no audio device everything is silent and nothing fails.
//
// Volume is taken within 0..1 when it plays (above 1 is full volume, below 0 is
// silence); pitch scales speed and tone together (0.05..4; the steam chuffs come
// faster as it rises). Changes take effect at the end of the frame. A source on an
// object inactive in hierarchy is muted.

#include "platform/scene/Component.h"

#include <set>
#include <string>

namespace chuchu {

class AudioSource : public Component {
public:
    // Data fields: "clip", "volume", "pitch", "loop", "playOnStart".
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnStart = false;
    // Data field "group": the mixer group whose gain scales this source, "effects"
    // (every sound of the game unless it says otherwise) or "music".
    std::string group = "effects";

    void setVolume(float v) { volume = v; }
    void setPitch(float p) { pitch = p; }
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    // The clip or a one-shot of this source is still sounding.
    bool isPlaying() const;
    // Plays a clip once through this source at volume × scale, over whatever plays.
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);

    void initialize() override;
    void shutdown() override;

private:
    bool knownClip(const std::string& name);
    std::set<std::string> reportedUnknown_;
    bool gone_ = false;
};

}  // namespace chuchu
