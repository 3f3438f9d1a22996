#pragma once
// A clip of transform keys, shared by Animation (named clips) and Animator (named
// states). The JSON of one clip:
//
//   { "duration": 0.6,              // seconds; default: the time of the last key
//     "loop": false,                // default false
//     "interpolation": "smooth",    // "linear" (default), "smooth" (ease in and out), "step"
//     "relative": false,            // true: keys are offsets from the object's pose in the
//                                   // scene data (position added, rotation composed in the
//                                   // object's own frame, scale multiplied)
//     "blend": 0.2,                 // seconds of easing from the pose the previous clip left
//                                   // (default: 0 for Animation clips, 0.2 for Animator states)
//     "keys": [ {"t": 0, "position": [x, y, z], "rotation": [pitch, yaw, roll],
//                "scale": [x, y, z]}, ... ],          // keys of the object itself
//     "tracks": { "brazoD": [ KEY, ... ],             // keys of children, by child path
//                 "cabeza/ojos": [ KEY, ... ] } }
//
// A key may carry any of the three channels; a channel no key names is left alone.
// Rotations are Euler angles in degrees and are interpolated angle by angle, so
// 0 -> 720 spins twice. Before the first key of a channel its first value holds, after
// the last key its last value. Keys must be in increasing time.

#include "platform/math/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace chuchu {

enum class Interpolation { Linear, Smooth, Step };

// One channel (position, rotation or scale) of one track.
struct KeyChannel {
    std::vector<float> times;
    std::vector<Vec3> values;
    bool empty() const { return times.empty(); }
    // Cost: a binary search over the keys.
    Vec3 sample(double t, Interpolation how) const;
};

struct TransformTrack {
    std::string path;  // "" for the object itself, else a child path
    KeyChannel position, rotation, scale;
};

struct TransformClip {
    double duration = 0;
    bool loop = false;
    bool relative = false;
    double blend = -1;  // < 0: the player's default
    Interpolation interpolation = Interpolation::Linear;
    std::vector<TransformTrack> tracks;
};

// Reads a clip; throws DataError naming the key that is wrong.
TransformClip parseTransformClip(const nlohmann::json& j);

// The time inside the clip for a play time: wrapped when looping, else held at the end.
double clipTime(const TransformClip& clip, double playTime);

}  // namespace chuchu
