/*
 * Ties the sound fields of an object to the scene's AudioWorld, which holds the voices. Playing
 * looks the clip up and hands it over with a reference to this component, and later frames read
 * volume, pitch and loop through that reference. The component must therefore detach its voices in
 * shutdown() before it goes away.
 */
#include "platform/audio/AudioSource.h"

#include "platform/app/Log.h"
#include "platform/audio/AudioWorld.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace chuchu {

namespace {
const bool registered = registerComponent<AudioSource>("AudioSource", [](FieldTable<AudioSource>& f) {
    f.add("clip", &AudioSource::clip);
    f.add("volume", &AudioSource::volume);
    f.add("pitch", &AudioSource::pitch);
    f.add("loop", &AudioSource::loop);
    f.add("playOnStart", &AudioSource::playOnStart);
    f.add("group", &AudioSource::group);
});
}  // namespace

void AudioSource::initialize() {
    ClipLibrary& library = ClipLibrary::instance();
    library.ensureLoaded();
    // A misspelt clip is a faulty scene; a clip the sound file cannot make just stays silent.
    if (!clip.empty() && !library.mayName(clip))
        throw DataError("object \"" + object().path() + "\": key \"AudioSource.clip\": no sound clip \"" + clip +
                        "\"");
    if (playOnStart && !clip.empty()) play();
}

// Setting gone_ also blocks later plays, so no new voice can point at this component after
// forget() has cleared the old ones.
void AudioSource::shutdown() {
    if (gone_) return;
    gone_ = true;
    if (auto* world = scene().serviceOrNull<AudioWorld>()) world->forget(*this);
}

bool AudioSource::knownClip(const std::string& name) {
    ClipLibrary::instance().ensureLoaded();
    if (ClipLibrary::instance().findOrNull(name)) return true;
    // insert() reports true just the first time, so a script playing an unknown name every frame
    // logs it once per source.
    if (reportedUnknown_.insert(name).second)
        Log::dev("AudioSource on \"" + object().path() + "\": no sound clip \"" + name + "\"");
    return false;
}

void AudioSource::play() {
    if (gone_ || clip.empty() || !knownClip(clip)) return;
    scene().service<AudioWorld>().play(*this, ClipLibrary::instance().findOrNull(clip));
}

void AudioSource::stop() {
    if (auto* world = scene().serviceOrNull<AudioWorld>()) world->stop(*this);
}

bool AudioSource::isPlaying() const {
    const auto* world = scene().serviceOrNull<AudioWorld>();
    return world && world->isPlaying(*this);
}

// The scale is stored with the voice, while the source's own volume is read each frame, so later
// volume changes still reach a running one-shot.
void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (gone_ || !knownClip(clipName)) return;
    scene().service<AudioWorld>().playOneShot(*this, ClipLibrary::instance().findOrNull(clipName), volumeScale);
}

}  // namespace chuchu
