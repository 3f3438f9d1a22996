/*
 * Runs a figure's named states on a ClipPlayer, adding a sound at the start of a state and a
 * follow-on state at its end. Every start goes through startState, whether it comes from
 * initialize, play or the end of a state in advance, so the sound is never tied to one route. The
 * states must be bound before any can start, and the component advances only while it is in the
 * scene's AnimationSet.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSet.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace chuchu {

namespace {

// A state is a clip plus "next" and "sound".
nlohmann::json clipPart(const nlohmann::json& state) {
    // Works on a copy, since the caller still reads "next" and "sound" from the state itself.
    nlohmann::json clip = state;
    if (clip.is_object()) {
        clip.erase("next");
        clip.erase("sound");
    }
    return clip;
}

void checkStates(Animator& a, const nlohmann::json& j) {
    if (!j.is_object()) throw DataError("expected an object of named states");
    for (const auto& [name, state] : j.items()) {
        try {
            (void)parseTransformClip(clipPart(state));
            if (state.contains("next")) {
                const std::string next = field_read::string(state["next"]);
                // The target may stand anywhere in the same object, even later than this state,
                // because the lookup is in the whole set.
                if (!j.contains(next)) throw DataError("\"next\": no state \"" + next + "\"");
            }
            if (state.contains("sound")) {
                const std::string sound = field_read::string(state["sound"]);
                ClipLibrary& library = ClipLibrary::instance();
                // The library has to be loaded before it can be asked about a name.
                library.ensureLoaded();
                if (!library.mayName(sound))
                    throw DataError("\"sound\": no sound clip \"" + sound + "\"");
            }
        } catch (const DataError& e) {
            throw DataError("state \"" + name + "\": " + e.what());
        }
    }
    a.states = j;
}

const bool registered = registerComponent<Animator>("Animator", [](FieldTable<Animator>& f) {
    f.addCustom("states", checkStates);
    f.add("default", &Animator::defaultState);
});

}  // namespace

// A figure eases from one state into the next rather than jumping.
constexpr double kStateBlend = 0.2;

void Animator::bind() {
    if (bound_) return;
    bound_ = true;
    // Applies to states whose own blend is negative; a blend of 0 or more given by the state wins
    // over it.
    player_.setDefaultBlend(kStateBlend);
    for (const auto& [name, state] : states.items()) {
        player_.addClip(name, parseTransformClip(clipPart(state)), object());
        if (state.contains("next")) next_[name] = state["next"].get<std::string>();
        if (state.contains("sound")) sounds_[name] = state["sound"].get<std::string>();
    }
}

void Animator::ensureRegistered() {
    if (registered_) return;
    registered_ = true;
    scene().service<AnimationSet>().add(this);
}

void Animator::initialize() {
    bind();
    if (!defaultState.empty() && !player_.hasClip(defaultState))
        throw DataError("object \"" + object().path() + "\": key \"Animator.default\": no state \"" + defaultState +
                        "\"");
    ensureRegistered();
    // An explicit default comes first, then a state that happens to be named "default"; with
    // neither, the figure stays as placed until play is called.
    const std::string first = !defaultState.empty() ? defaultState : (player_.hasClip("default") ? "default" : "");
    if (!first.empty()) startState(first);
}

void Animator::shutdown() {
    if (!registered_) return;
    if (auto* set = scene().serviceOrNull<AnimationSet>()) set->remove(this);
    registered_ = false;
}

void Animator::play(const std::string& state) {
    if (!registered_) {
        // A component added by code after the scene loaded binds on first use.
        try {
            bind();
        } catch (const DataError& e) {
            Log::dev(std::string("Animator on \"") + object().path() + "\": " + e.what());
        }
        ensureRegistered();
    }
    // Unknown names stop here, so the state that is running carries on untouched.
    if (!player_.hasClip(state)) {
        if (reportedUnknown_.insert(state).second)
            Log::dev("Animator on \"" + object().path() + "\": no state \"" + state + "\"");
        return;
    }
    // Returning early also keeps the state's sound from being played again on each request.
    if (player_.currentName() == state && player_.playing()) return;
    startState(state);
}

void Animator::startState(const std::string& state) {
    player_.start(state);
    auto sound = sounds_.find(state);
    if (sound == sounds_.end()) return;
    // Without an AudioSource on the same object the state still runs, only silently.
    if (auto* source = object().componentOrNull<AudioSource>()) source->playOneShot(sound->second, 1.0f);
}

const std::string& Animator::currentState() const { return player_.currentName(); }

void Animator::advance(double dt) {
    player_.advance(dt);
    if (!player_.finished()) return;
    auto it = next_.find(player_.currentName());
    // The follow-on state starts in the same frame, easing from the pose just written. A state
    // that names itself as next repeats, sound included. With no entry the finished state stays
    // current and its last pose is held.
    if (it != next_.end()) startState(it->second);
}

}  // namespace chuchu
