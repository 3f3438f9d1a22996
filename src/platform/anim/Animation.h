#pragma once
// Named clips of local position, rotation and scale keys, played on the object
// that carries this component (e.g. "baseMensajesEntrada": the panel slides in).
//
// Scene data:
//   { "type": "Animation",
//     "playOnStart": "baseMensajesEntrada",          // optional: a clip played when the scene starts
//     "clips": {
//       "baseMensajesEntrada": { "duration": 0.5, "interpolation": "smooth",
//                                "keys": [ {"t": 0,   "position": [0, -700, 0]},
//                                          {"t": 0.5, "position": [0, 0, 0]} ] },
//       "baseMensajesSalida":  { "duration": 0.5, "interpolation": "smooth",
//                                "keys": [ {"t": 0,   "position": [0, 0, 0]},
//                                          {"t": 0.5, "position": [0, -700, 0]} ] } } }
// The clip format (loop, relative keys, keys of children under "tracks") is in
// platform/anim/TransformClip.h. A UI element's position is in canvas units.
// Clips advance after each frame's behaviours, by the frame's duration; an object
// inactive in hierarchy holds its clip where it is.

#include "platform/anim/ClipPlayer.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace chuchu {

class Animation : public Component {
public:
    // Data field "clips": { "NAME": { "duration": s, "keys": [ {"t": 0, "position": [...],
    // "rotation": [...], "scale": [...]}, ... ] } }; "playOnStart": a clip name.
    nlohmann::json clips = nlohmann::json::object();
    std::string playOnStart;

    // Plays the clip from its start; a clip already playing is replaced. Unknown: does
    // nothing (one log line per name).
    void play(const std::string& clip);
    bool isPlaying() const;
    // The clip played last ("" before any), whether or not it is still running.
    const std::string& currentClip() const { return player_.currentName(); }
    bool hasClip(const std::string& clip) const { return player_.hasClip(clip); }

    // Engine side.
    void initialize() override;
    void shutdown() override;
    void advance(double dt) { player_.advance(dt); }

private:
    void bind();
    ClipPlayer player_;
    bool bound_ = false;
    bool registered_ = false;
    std::set<std::string> reportedUnknown_;
};

}  // namespace chuchu
