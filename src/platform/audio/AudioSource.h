#pragma once
// An audio source on an object: a clip (synthesized at start-up from data/audio
// descriptions: "silbato", "frenada", "crash", ...), volume 0..1, pitch, looping.
// With no audio device everything is silent and nothing fails.

#include "platform/scene/Component.h"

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

    void setVolume(float v) { volume = v; }
    void setPitch(float p) { pitch = p; }
    void play();
    void stop();
    bool isPlaying() const;
    // Plays a clip once through this source at volume × scale, over whatever plays.
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);
};

}  // namespace chuchu
