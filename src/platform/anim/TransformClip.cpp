/*
 * Turns the JSON of a clip into checked lists of keys and works out a channel's value at a given
 * time. parseTransformClip() walks the fields and hands each list of keys to readKeys(), which
 * splits every key into its channels. An error gains the name of its enclosing part on the way
 * out, so it reads from the outside in: the track, then the channel, then the cause. clipTime()
 * maps a play time into the clip; KeyChannel::sample() neither wraps nor knows the duration, so it
 * needs that mapped time.
 */
#include "platform/anim/TransformClip.h"

#include "platform/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace chuchu {

namespace {

using json = nlohmann::json;

// Clips are short motions; a longer one is a typo in the data.
constexpr double kLongestClip = 3600;

Vec3 lerp(const Vec3& a, const Vec3& b, float u) { return a + (b - a) * u; }

void readKeys(const json& keys, TransformTrack& track) {
    if (!keys.is_array()) throw DataError("expected a list of keys");
    // Below any time a key may have, so a first key at t 0 passes the order check.
    float last = -1;
    for (const json& k : keys) {
        if (!k.is_object()) throw DataError("each key is an object with \"t\"");
        // A misspelt channel must fail here: skipped, it would just leave that channel unmoved
        // with no hint why.
        for (const auto& [name, value] : k.items())
            if (name != "t" && name != "position" && name != "rotation" && name != "scale" && name != "comment")
                throw DataError("unknown key field \"" + name + "\"");
        if (!k.contains("t")) throw DataError("a key has no \"t\"");
        const float t = field_read::number(k["t"]);
        if (t < 0) throw DataError("key time below 0");
        // Equal times pass on purpose: two keys at t 0.5 make the value jump there.
        if (t < last) throw DataError("keys out of time order at t " + std::to_string(t));
        last = t;
        // The value is read before either list grows, so times and values stay the same length;
        // sample() uses one index for both.
        auto add = [&](const char* name, KeyChannel& ch) {
            if (!k.contains(name)) return;
            try {
                ch.values.push_back(field_read::vec3(k[name]));
            } catch (const DataError& e) {
                throw DataError(std::string("\"") + name + "\": " + e.what());
            }
            ch.times.push_back(t);
        };
        add("position", track.position);
        add("rotation", track.rotation);
        add("scale", track.scale);
    }
}

// The last key of a channel is its latest because readKeys() refuses keys out of order.
double lastKeyTime(const TransformClip& clip) {
    double last = 0;
    for (const auto& tr : clip.tracks)
        for (const KeyChannel* ch : {&tr.position, &tr.rotation, &tr.scale})
            if (!ch->empty()) last = std::max(last, double(ch->times.back()));
    return last;
}

}  // namespace

// The channel must have a key: front() on an empty list is undefined, so check empty() first.
Vec3 KeyChannel::sample(double t, Interpolation how) const {
    if (times.size() == 1 || t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    // First key strictly after t; keys sharing a time jump at once.
    const auto it = std::upper_bound(times.begin(), times.end(), float(t));
    const std::size_t i = std::size_t(it - times.begin());
    // For keys at 0, 0.5 and 1 and t 0.75, i is 2, t0 is 0.5, t1 is 1 and u is 0.5.
    const double t0 = times[i - 1], t1 = times[i];
    if (t1 <= t0) return values[i];
    float u = float((t - t0) / (t1 - t0));
    switch (how) {
        case Interpolation::Linear: break;
        // Flat at both ends: u 0.25 becomes 0.15625, while 0.5 stays 0.5.
        case Interpolation::Smooth: u = u * u * (3 - 2 * u); break;
        // Holds the earlier key's value until the time of the next key.
        case Interpolation::Step: u = 0; break;
    }
    return lerp(values[i - 1], values[i], u);
}

TransformClip parseTransformClip(const json& j) {
    if (!j.is_object()) throw DataError("expected a clip object with \"keys\" or \"tracks\"");
    TransformClip clip;
    for (const auto& [name, value] : j.items()) {
        if (name == "duration") {
            clip.duration = field_read::number(value);
            if (clip.duration <= 0 || clip.duration > kLongestClip) throw DataError("\"duration\" out of range");
        } else if (name == "loop") {
            clip.loop = field_read::boolean(value);
        } else if (name == "blend") {
            clip.blend = field_read::number(value);
            if (clip.blend < 0 || clip.blend > 10) throw DataError("\"blend\": 0 to 10 seconds");
        } else if (name == "relative") {
            clip.relative = field_read::boolean(value);
        } else if (name == "interpolation") {
            const std::string how = field_read::string(value);
            if (how == "linear") clip.interpolation = Interpolation::Linear;
            else if (how == "smooth") clip.interpolation = Interpolation::Smooth;
            else if (how == "step") clip.interpolation = Interpolation::Step;
            else throw DataError("\"interpolation\": expected \"linear\", \"smooth\" or \"step\"");
        } else if (name == "keys") {
            TransformTrack self;
            try {
                readKeys(value, self);
            } catch (const DataError& e) {
                throw DataError(std::string("\"keys\": ") + e.what());
            }
            // The object's own track goes in front, whatever tracks were read before it.
            clip.tracks.insert(clip.tracks.begin(), std::move(self));
        } else if (name == "tracks") {
            if (!value.is_object()) throw DataError("\"tracks\": expected an object of child paths");
            for (const auto& [path, keys] : value.items()) {
                TransformTrack track;
                track.path = path;
                try {
                    readKeys(keys, track);
                } catch (const DataError& e) {
                    throw DataError("track \"" + path + "\": " + e.what());
                }
                clip.tracks.push_back(std::move(track));
            }
        } else if (name != "comment") {
            throw DataError("unknown clip field \"" + name + "\"");
        }
    }
    const double last = lastKeyTime(clip);
    if (clip.tracks.empty()) throw DataError("a clip needs \"keys\" or \"tracks\"");
    // 0 can only mean "not given", since a written 0 was refused above. Keys that all sit at t 0
    // leave it 0, which is valid for a still pose but not for a loop.
    if (clip.duration == 0) clip.duration = last;
    if (clip.duration <= 0 && clip.loop) throw DataError("a looping clip needs a \"duration\" above 0");
    return clip;
}

// With a duration of 0.6, a play time of 1.5 gives 0.3 when looping and 0.6 when not. A loop at
// exactly 0.6 is back at 0. The first test also keeps fmod() from dividing by 0, which would give
// NaN.
double clipTime(const TransformClip& clip, double playTime) {
    if (clip.duration <= 0) return 0;
    if (!clip.loop) return std::min(playTime, clip.duration);
    return std::fmod(playTime, clip.duration);
}

}  // namespace chuchu
