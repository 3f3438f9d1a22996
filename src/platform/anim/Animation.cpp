/*
 * Checks the clips given in scene data, binds them to the object through a ClipPlayer and joins
 * the scene's AnimationSet, which then advances them. A component from the scene does this in
 * initialize, where bad data throws; one added by code does it on its first play, where bad data
 * is only logged.
 */
#include "platform/anim/Animation.h"

#include "platform/anim/AnimationSet.h"
#include "platform/app/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace chuchu {

namespace {

void checkClips(Animation& a, const nlohmann::json& j) {
    if (!j.is_object()) throw DataError("expected an object of named clips");
    for (const auto& [name, clip] : j.items()) {
        // The parsed clip is thrown away: this pass only finds errors and puts the clip's name in
        // front of them.
        try {
            (void)parseTransformClip(clip);
        } catch (const DataError& e) {
            throw DataError("clip \"" + name + "\": " + e.what());
        }
    }
    // Reached only when every clip has parsed, so bad data leaves the previous value in place.
    a.clips = j;
}

const bool registered = registerComponent<Animation>("Animation", [](FieldTable<Animation>& f) {
    f.addCustom("clips", checkClips);
    f.add("playOnStart", &Animation::playOnStart);
});

}  // namespace

void Animation::bind() {
    if (bound_) return;
    // Set before the loop, so a clip that throws is not tried again by a later call.
    bound_ = true;
    for (const auto& [name, clip] : clips.items()) player_.addClip(name, parseTransformClip(clip), object());
}

void Animation::initialize() {
    bind();
    if (!playOnStart.empty() && !player_.hasClip(playOnStart))
        throw DataError("object \"" + object().path() + "\": key \"Animation.playOnStart\": no clip \"" +
                        playOnStart + "\"");
    if (!registered_) {
        scene().service<AnimationSet>().add(this);
        registered_ = true;
    }
    if (!playOnStart.empty()) player_.start(playOnStart);
}

void Animation::shutdown() {
    if (!registered_) return;
    if (auto* set = scene().serviceOrNull<AnimationSet>()) set->remove(this);
    registered_ = false;
}

void Animation::play(const std::string& clip) {
    // A component added by code after the scene loaded binds on first use.
    if (!registered_) {
        try {
            bind();
        } catch (const DataError& e) {
            Log::dev(std::string("Animation on \"") + object().path() + "\": " + e.what());
        }
        scene().service<AnimationSet>().add(this);
        registered_ = true;
    }
    if (player_.start(clip)) return;
    // insert reports true only for a name not seen before, which keeps a caller that asks every
    // frame from flooding the log.
    if (reportedUnknown_.insert(clip).second)
        Log::dev("Animation on \"" + object().path() + "\": no clip \"" + clip + "\"");
}

bool Animation::isPlaying() const { return player_.playing(); }

}  // namespace chuchu
