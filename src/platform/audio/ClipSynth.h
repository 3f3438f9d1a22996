#pragma once
// Sound clips made from short descriptions (data/audio/clips.json) when the game
// starts: oscillators and noise, shaped by envelopes, pitch sweeps, filters and
// repetition, then mixed and normalised so that no clip is louder than another.
//
// File:
//   { "sampleRate": 44100,
//     "clips": { "NAME": CLIP, ... } }
// CLIP:
//   { "length": 1.2,          // seconds (required); a looping clip's period
//     "loop": false,
//     "level": 0.5,           // loudness 0..1 (0.5 by default): the loudest 50 ms of the
//                             // clip are normalised to this share of kFullLoudness
//     "lowpass": 7000,        // Hz, a gentle roll-off over the whole clip (default 7000)
//     "layers": [ LAYER, ... ] }
// LAYER (every field optional except as noted):
//   "wave": "sine" | "triangle" | "square" | "saw" | "noise"   (default "sine")
//   "freq": 440,  "to": 660,  "sweep": "exp" | "linear",  "sweepTime": s
//                           // pitch, and a sweep from freq to "to" over sweepTime
//                           // (default: the whole note)
//   "harmonics": [1, 0.5, 0.25]         // amplitudes of 1x, 2x, 3x... freq (tones)
//   "partials": [[1, 1], [2.76, 0.5]]   // frequency ratios and amplitudes (bells, clanks)
//   "glide": [ratio, seconds]           // the note starts at ratio x its pitch and slides to it
//   "vibrato": [rate Hz, depth as a fraction of the pitch]
//   "tremolo": [rate Hz, depth 0..1]
//   "gain": 1
//   "start": 0, "length": s             // default: to the end of the clip
//   "attack": 0.01, "decay": 0, "sustain": 1, "release": 0.05
//                           // seconds; decay is the time constant of the fall from 1 to
//                           // the sustain level; the release ends with the note
//   "filter": { "type": "lowpass" | "highpass" | "bandpass", "freq": Hz, "to": Hz, "q": 0.7 }
//   "repeat": { "count": 4, "every": 0.25, "jitter": 0.01, "gainStep": 0.8, "pitchStep": 1.0 }
//                           // the note played count times; each repetition's gain and
//                           // pitch multiplied by the steps; jitter shifts start times
//   "notes": [[at, freq, length], ...]  // a melody: the layer once per note (freq and
//                           // length replace the layer's; "to" scales with freq)
//   "seed": 1               // noise and jitter
// In a looping clip, notes that run past the end wrap to its start, and a layer that
// spans the whole loop is cross-faded over its seam, so the loop has no click.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace chuchu {

// RMS of a full-scale sine: the loudness of "level" 1.
constexpr float kFullLoudness = 0.5f;
// No sample of a normalised clip goes above this.
constexpr float kPeakCeiling = 0.89f;

struct SynthFilter {
    enum class Type { None, Lowpass, Highpass, Bandpass } type = Type::None;
    float freq = 1000, to = 0, q = 0.7071f;
};

struct SynthLayer {
    enum class Wave { Sine, Triangle, Square, Saw, Noise } wave = Wave::Sine;
    float freq = 440, to = 0, sweepTime = 0;
    bool expSweep = true;
    std::vector<float> harmonics;                  // empty: the plain wave
    std::vector<std::array<float, 2>> partials;    // ratio, amplitude
    float glideRatio = 1, glideTime = 0;
    float vibratoRate = 0, vibratoDepth = 0, tremoloRate = 0, tremoloDepth = 0;
    float gain = 1, start = 0, length = -1;        // length < 0: to the end of the clip
    float attack = 0.01f, decay = 0, sustain = 1, release = 0.05f;
    SynthFilter filter;
    int repeatCount = 1;
    float repeatEvery = 0, jitter = 0, gainStep = 1, pitchStep = 1;
    std::vector<std::array<float, 3>> notes;       // at, freq, length
    std::uint32_t seed = 1;
    bool lengthGiven = false, attackGiven = false, releaseGiven = false;
};

struct ClipDescription {
    std::string name;
    float length = 1;
    bool loop = false;
    float level = 0.5f;
    float lowpass = 7000;
    std::vector<SynthLayer> layers;
};

// Reads one clip; throws DataError naming the field that is wrong.
ClipDescription parseClipDescription(const std::string& name, const nlohmann::json& j);

// Renders a clip at the sample rate: mono samples in -1..1, normalised.
std::vector<float> synthesizeClip(const ClipDescription& clip, int sampleRate);

// Loudest RMS over 50 ms windows, and the peak: what normalisation looks at.
float loudestWindowRms(const std::vector<float>& samples, int sampleRate);
float peakOf(const std::vector<float>& samples);

}  // namespace chuchu
