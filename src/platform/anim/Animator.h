#pragma once
// Named states of a figure (looping or once), e.g. "lloros", "baile", "saludo".
// Each state is a clip of keys for the object and optionally its children, so a
// figure made of primitives can wave an arm, cry, dance or applaud.
//
// Scene data:
//   { "type": "Animator",
//     "default": "reposo",                        // played when the scene starts; without
//                                                 // it, a state named "default" if any
//     "states": {
//       "reposo": { "loop": true, "duration": 2, "relative": true, "interpolation": "smooth",
//                   "tracks": { "cabeza": [ {"t": 0, "rotation": [0, 0, 0]},
//                                           {"t": 1, "rotation": [0, 0, 4]},
//                                           {"t": 2, "rotation": [0, 0, 0]} ] } },
//       "saludo":  { "duration": 1.5, "next": "reposo",
//                    "tracks": { "brazoD": [ ... ] } } } }
// A state is a clip (format in platform/anim/TransformClip.h) with two more fields:
// "next", the state a once state gives way to when it ends (without it, the figure
// holds the state's last pose), and "sound", a clip played once through the
// object's AudioSource when the state starts ("lloros" sobs "llanto").
// States ease into each other over 0.2 s unless a state gives its own "blend".

#include "platform/anim/ClipPlayer.h"
#include "platform/scene/Component.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>

namespace chuchu {

class Animator : public Component {
public:
    nlohmann::json states = nlohmann::json::object();
    std::string defaultState;  // data field "default"

    // Plays the state by name from its start. Unknown: does nothing (one log line).
    // Asking for the state that is running lets it run on, so a caller may ask every
    // frame; a once state that has ended starts again.
    void play(const std::string& state);
    // The state playing or last played ("" before any).
    const std::string& currentState() const;
    bool isPlaying() const { return player_.playing(); }
    bool hasState(const std::string& state) const { return player_.hasClip(state); }

    // Engine side.
    void initialize() override;
    void shutdown() override;
    void advance(double dt);

private:
    void bind();
    void ensureRegistered();
    ClipPlayer player_;
    void startState(const std::string& state);
    std::map<std::string, std::string> next_;
    std::map<std::string, std::string> sounds_;
    bool bound_ = false;
    bool registered_ = false;
    std::set<std::string> reportedUnknown_;
};

}  // namespace chuchu
