/*
 * Turns a JSON clip description into finished mono samples in two stages. Parsing checks the range
 * of the numbers and throws DataError with the key, so that rendering can use them without
 * checking again. Rendering expands each layer into notes, passes each note through oscillator or
 * noise, filter, tremolo and envelope, and adds it to one mix, which is then filtered, faded at
 * its ends unless it loops, and normalised. Calls share nothing but tables that stay constant once
 * built, and noise and jitter come from seeds in the description, so the same description and rate
 * give the same samples.
 */
#include "platform/audio/ClipSynth.h"

#include "platform/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace chuchu {

namespace {

using json = nlohmann::json;

constexpr double kTwoPi = 6.283185307179586;
// Also the upper bound for note starts and lengths, which keeps the buffer of a single note within
// a known size.
constexpr float kLongestClip = 30;   // seconds
// A layer that spans a loop is rendered this much longer than the loop; at 44100 Hz the extra 2646
// samples wrap onto its start.
constexpr float kLoopFade = 0.06f;   // seconds of cross-fade over a loop's seam
constexpr float kEdgeFade = 0.002f;  // seconds: no click where a clip starts or ends
constexpr int kMaxRepeats = 256;

// %g drops trailing zeros, so a limit reads "30" in an error line, where std::to_string would give
// "30.000000".
std::string show(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

// Both bounds are allowed values. An error from field_read is thrown again with the key in front,
// because the reader below does not know which field it was given.
float number(const json& j, const char* key, float lo, float hi) {
    float v = 0;
    try {
        v = field_read::number(j);
    } catch (const DataError& e) {
        throw DataError(std::string("\"") + key + "\": " + e.what());
    }
    if (v < lo || v > hi)
        throw DataError(std::string("\"") + key + "\": " + show(v) + " is outside " + show(lo) + " to " + show(hi));
    return v;
}

// A count of 0 accepts a list of any length. One range serves the whole list, so callers whose
// elements have different units pass the widest range and narrow single elements afterwards, as
// "glide" and "notes" do.
std::vector<float> numbers(const json& j, const char* key, std::size_t count, float lo, float hi) {
    if (!j.is_array() || (count && j.size() != count))
        throw DataError(std::string("\"") + key + "\": expected a list of " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (const json& v : j) out.push_back(number(v, key, lo, hi));
    return out;
}

// Without "to" the field stays 0, which renderNote takes as no sweep; the smallest value accepted
// here is 10, so the two cannot be confused.
SynthFilter parseFilter(const json& j) {
    if (!j.is_object()) throw DataError("\"filter\": expected an object");
    SynthFilter f;
    for (const auto& [key, v] : j.items()) {
        if (key == "type") {
            const std::string t = field_read::string(v);
            if (t == "lowpass") f.type = SynthFilter::Type::Lowpass;
            else if (t == "highpass") f.type = SynthFilter::Type::Highpass;
            else if (t == "bandpass") f.type = SynthFilter::Type::Bandpass;
            else throw DataError("\"filter.type\": expected \"lowpass\", \"highpass\" or \"bandpass\"");
        } else if (key == "freq") f.freq = number(v, "filter.freq", 10, 20000);
        else if (key == "to") f.to = number(v, "filter.to", 10, 20000);
        else if (key == "q") f.q = number(v, "filter.q", 0.1f, 30);
        else throw DataError("\"filter\": unknown field \"" + key + "\"");
    }
    if (f.type == SynthFilter::Type::None) throw DataError("\"filter\": needs a \"type\"");
    return f;
}

void parseRepeat(const json& j, SynthLayer& l) {
    if (!j.is_object()) throw DataError("\"repeat\": expected an object");
    for (const auto& [key, v] : j.items()) {
        // The cast cuts off fractions: 3.7 gives 3 repetitions.
        if (key == "count") l.repeatCount = int(number(v, "repeat.count", 1, kMaxRepeats));
        else if (key == "every") l.repeatEvery = number(v, "repeat.every", 0, kLongestClip);
        else if (key == "jitter") l.jitter = number(v, "repeat.jitter", 0, 1);
        else if (key == "gainStep") l.gainStep = number(v, "repeat.gainStep", 0, 4);
        else if (key == "pitchStep") l.pitchStep = number(v, "repeat.pitchStep", 0.1f, 10);
        else throw DataError("\"repeat\": unknown field \"" + key + "\"");
    }
}

SynthLayer parseLayer(const json& j) {
    if (!j.is_object()) throw DataError("expected a layer object");
    SynthLayer l;
    static const std::map<std::string, SynthLayer::Wave> waves = {
        {"sine", SynthLayer::Wave::Sine}, {"triangle", SynthLayer::Wave::Triangle},
        {"square", SynthLayer::Wave::Square}, {"saw", SynthLayer::Wave::Saw}, {"noise", SynthLayer::Wave::Noise}};
    // One setter per key. The setters hold a reference to l, so the table is built anew in each
    // call and must not outlive it. No setter reads what another wrote, so the order of keys in
    // the JSON does not matter. The "Given" flags record that a value came from the data, which a
    // default value alone could not show.
    const std::map<std::string, std::function<void(const json&)>> fields = {
        {"wave", [&](const json& v) {
             auto it = waves.find(field_read::string(v));
             if (it == waves.end()) throw DataError("\"wave\": expected sine, triangle, square, saw or noise");
             l.wave = it->second;
         }},
        {"freq", [&](const json& v) { l.freq = number(v, "freq", 10, 20000); }},
        {"to", [&](const json& v) { l.to = number(v, "to", 10, 20000); }},
        {"sweepTime", [&](const json& v) { l.sweepTime = number(v, "sweepTime", 0, kLongestClip); }},
        {"sweep", [&](const json& v) {
             const std::string s = field_read::string(v);
             if (s != "exp" && s != "linear") throw DataError("\"sweep\": expected \"exp\" or \"linear\"");
             l.expSweep = s == "exp";
         }},
        {"harmonics", [&](const json& v) { l.harmonics = numbers(v, "harmonics", 0, 0, 4); }},
        {"partials", [&](const json& v) {
             if (!v.is_array()) throw DataError("\"partials\": expected a list of [ratio, amplitude]");
             for (const json& p : v) {
                 const auto r = numbers(p, "partials", 2, 0, 64);
                 l.partials.push_back({r[0], r[1]});
             }
         }},
        {"glide", [&](const json& v) {
             const auto r = numbers(v, "glide", 2, 0, kLongestClip);
             if (r[0] < 0.25f || r[0] > 4) throw DataError("\"glide\": the ratio is 0.25 to 4");
             l.glideRatio = r[0];
             l.glideTime = r[1];
         }},
        {"vibrato", [&](const json& v) {
             const auto r = numbers(v, "vibrato", 2, 0, 100);
             l.vibratoRate = r[0];
             // The pair shares the range 0 to 100, so the depth is cut here instead of refused. At
             // 0.5 the pitch swings between half and one and a half times its value and never
             // reaches 0.
             l.vibratoDepth = std::min(r[1], 0.5f);
         }},
        {"tremolo", [&](const json& v) {
             const auto r = numbers(v, "tremolo", 2, 0, 100);
             l.tremoloRate = r[0];
             // A depth above 1 would turn the tremolo factor negative and flip the wave.
             l.tremoloDepth = std::min(r[1], 1.0f);
         }},
        {"gain", [&](const json& v) { l.gain = number(v, "gain", 0, 8); }},
        {"start", [&](const json& v) { l.start = number(v, "start", 0, kLongestClip); }},
        {"length", [&](const json& v) { l.length = number(v, "length", 0.001f, kLongestClip), l.lengthGiven = true; }},
        {"attack", [&](const json& v) { l.attack = number(v, "attack", 0, kLongestClip), l.attackGiven = true; }},
        {"decay", [&](const json& v) { l.decay = number(v, "decay", 0, kLongestClip); }},
        {"sustain", [&](const json& v) { l.sustain = number(v, "sustain", 0, 1); }},
        {"release", [&](const json& v) { l.release = number(v, "release", 0, kLongestClip), l.releaseGiven = true; }},
        {"filter", [&](const json& v) { l.filter = parseFilter(v); }},
        {"repeat", [&](const json& v) { parseRepeat(v, l); }},
        {"notes", [&](const json& v) {
             if (!v.is_array()) throw DataError("\"notes\": expected a list of [at, freq, length]");
             for (const json& n : v) {
                 const auto r = numbers(n, "notes", 3, 0, 20000);
                 // The list was read with the widest range of its three elements; here each gets
                 // its own. A length of 0 is refused because renderNote and envelope divide by it.
                 if (r[1] < 10 || r[2] <= 0 || r[2] > kLongestClip || r[0] > kLongestClip)
                     throw DataError("\"notes\": each is [at s, freq 10..20000 Hz, length above 0 s]");
                 l.notes.push_back({r[0], r[1], r[2]});
             }
         }},
        {"seed", [&](const json& v) { l.seed = std::uint32_t(number(v, "seed", 0, 1e6f)); }},
        {"comment", [](const json&) {}},
    };
    for (const auto& [key, v] : j.items()) {
        auto it = fields.find(key);
        // A misspelt key is reported instead of silently leaving the default in place.
        if (it == fields.end()) throw DataError("unknown layer field \"" + key + "\"");
        it->second(v);
    }
    return l;
}

// Small, fast and the same everywhere: noise must not depend on the library.
struct Noise {
    std::uint32_t s;
    // The multiplication spreads neighbouring seeds far apart. State 0 has to be avoided, since
    // the shifts and XORs in next() would turn it into 0 for ever.
    explicit Noise(std::uint32_t seed) : s(seed * 2654435761u + 0x9e3779b9u) {
        if (s == 0) s = 1;
    }
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The state runs from 1 to 2^32 - 1, so the quotient lies between 0 and 2 and the result
        // between -1 and 1; a state of 2147483648 gives 0.
        return float(s) / 2147483648.0f - 1.0f;
    }
};

// Robert Bristow-Johnson's biquads, direct form I.
struct Biquad {
    // These defaults pass the input through unchanged until set() is called.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. set() leaves them alone, so a filter sweep can change the
    // coefficients in the middle of a note without restarting the filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void set(SynthFilter::Type type, double freq, double q, int sr) {
        // Keeps the cutoff below half the sample rate, where the formulas stop making sense: at
        // 44100 Hz the limit is 19845, so a described 20000 is lowered to that.
        freq = std::clamp(freq, 10.0, 0.45 * sr);
        const double w0 = kTwoPi * freq / sr, c = std::cos(w0), alpha = std::sin(w0) / (2 * q);
        const double a0 = 1 + alpha;
        switch (type) {
            case SynthFilter::Type::Lowpass: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
            case SynthFilter::Type::Highpass: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
            case SynthFilter::Type::Bandpass: b0 = alpha, b1 = 0, b2 = -alpha; break;
            case SynthFilter::Type::None: b0 = a0, b1 = b2 = 0; break;
        }
        // After this division the coefficient of the current output is 1, which is why run() has
        // no a0.
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    float run(float x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must be overwritten first, or both history slots would end up holding
        // the same sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return float(y);
    }
};

// Sine of a phase in cycles from a table: the band-limited waves sum up to 40
// partials per sample, and the table keeps start-up synthesis quick.
class SineTable {
public:
    SineTable() {
        // The loop includes kSize itself: the extra entry closes the circle, so that interpolation
        // in the last step has a right-hand neighbour.
        for (int i = 0; i <= kSize; ++i) table_[std::size_t(i)] = float(std::sin(kTwoPi * i / kSize));
    }
    float operator()(double cycles) const {
        // Taking off the floor leaves the fraction of a cycle, for negative phases too. A quarter
        // cycle gives x = 1024, exactly on the entry that holds 1.
        const double x = (cycles - std::floor(cycles)) * kSize;
        // Rounding can make the fraction exactly 1 and x equal to kSize; the limit keeps i + 1
        // inside the table, and u then becomes 1.
        const int i = std::min(int(x), kSize - 1);
        const float u = float(x - i);
        return table_[std::size_t(i)] + (table_[std::size_t(i) + 1] - table_[std::size_t(i)]) * u;
    }

private:
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> table_;
};

// Built on the first call. The language guarantees that a local static is initialised once even if
// several threads arrive together.
const SineTable& sineTable() {
    static const SineTable table;
    return table;
}

// One sounding event with repeats and melody already worked out. Times are in seconds, start
// counts from the beginning of the clip, and a "to" of 0 means that the pitch does not sweep.
struct Note {
    float start, freq, to, length, gain;
    std::uint32_t seed;
};

// Partials of the classic waves, band-limited so that nothing aliases into a whistle.
std::vector<std::array<float, 2>> partialsOf(const SynthLayer& l, float freq, int sr) {
    std::vector<std::array<float, 2>> out;
    // An explicit list wins over the wave: partials first, then harmonics, and only then the
    // built-in shapes.
    if (!l.partials.empty()) return l.partials;
    if (!l.harmonics.empty()) {
        for (std::size_t k = 0; k < l.harmonics.size(); ++k) out.push_back({float(k + 1), l.harmonics[k]});
        return out;
    }
    // The highest partial that stays under 0.45 of the sample rate, at most 40. At 44100 Hz a 1000
    // Hz note gets 19, while 440 Hz would allow 45 and is cut to 40.
    const int limit = std::clamp(int(0.45f * sr / std::max(freq, 1.0f)), 1, 40);
    switch (l.wave) {
        case SynthLayer::Wave::Sine: out.push_back({1, 1}); break;
        case SynthLayer::Wave::Square:
            for (int k = 1; k <= limit; k += 2) out.push_back({float(k), 1.0f / k});
            break;
        case SynthLayer::Wave::Saw:
            for (int k = 1; k <= limit; ++k) out.push_back({float(k), 1.0f / k});
            break;
        case SynthLayer::Wave::Triangle:
            // A triangle has odd partials that fall with the square and alternate in sign: 1,
            // -1/9, 1/25.
            for (int k = 1; k <= limit; k += 2) out.push_back({float(k), (k % 4 == 1 ? 1.0f : -1.0f) / float(k * k)});
            break;
        case SynthLayer::Wave::Noise: break;
    }
    return out;
}

// The gain at time t of a note. An attack and release that do not fit are shortened in proportion:
// 0.06 s each in a note of 0.04 s become 0.02 s each. With an attack of 0 the first branch is
// never taken, so nothing is divided by 0.
float envelope(const SynthLayer& l, float t, float length) {
    float a = l.attack, r = l.release;
    if (a + r > length) {
        const float k = length / (a + r);
        a *= k, r *= k;
    }
    float e = 1;
    if (t < a) e = 0.5f - 0.5f * std::cos(float(M_PI) * t / a);
    else if (l.decay > 0) e = l.sustain + (1 - l.sustain) * std::exp(-(t - a) / l.decay);
    // The release multiplies the level reached so far, so it also fades a note still in its decay,
    // and ends near 0 with the note.
    if (r > 0 && t > length - r) e *= 0.5f + 0.5f * std::cos(float(M_PI) * (t - (length - r)) / r);
    return e;
}

std::vector<float> renderNote(const SynthLayer& l, const Note& n, int sr) {
    const std::size_t count = std::size_t(std::max(1.0, std::round(double(n.length) * sr)));
    std::vector<float> out(count);
    // The band limit has to hold for the highest pitch the note can reach, so it counts the upper
    // end of the sweep, a glide from above and the top of the vibrato.
    const auto partials = partialsOf(l, std::max(n.freq, n.to) * std::max(l.glideRatio, 1.0f) * (1 + l.vibratoDepth), sr);
    float norm = 0;
    // Dividing by the sum of the amplitudes keeps the tone within -1 to 1 however many partials it
    // has; harmonics of 1, 0.5 and 0.25 are divided by 1.75. Noise has no partials, hence the
    // fallback to 1.
    for (const auto& p : partials) norm += std::fabs(p[1]);
    if (norm <= 0) norm = 1;
    Noise noise(n.seed);
    Biquad filter;
    const bool filtered = l.filter.type != SynthFilter::Type::None;
    const bool filterSweeps = filtered && l.filter.to > 0;
    if (filtered) filter.set(l.filter.type, l.filter.freq, l.filter.q, sr);
    const float sweepTime = l.sweepTime > 0 ? l.sweepTime : n.length;
    const SineTable& sine = sineTable();
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = float(i) / float(sr);
        // Stays at 1 once the sweep is over, so the pitch holds at its target for the rest of the
        // note.
        const float u = std::min(t / sweepTime, 1.0f);
        float f = n.freq;
        // The exponential sweep covers equal intervals in equal times: from 440 to 880 Hz it is at
        // 622 Hz halfway, the linear one at 660 Hz.
        if (n.to > 0) f = l.expSweep ? n.freq * std::pow(n.to / n.freq, u) : n.freq + (n.to - n.freq) * u;
        // The factor starts at the ratio and slides to 1: a ratio of 4 is down to 2 at half the
        // glide time.
        if (l.glideTime > 0 && t < l.glideTime) f *= std::pow(l.glideRatio, 1 - t / l.glideTime);
        if (l.vibratoDepth > 0) f *= 1 + l.vibratoDepth * float(std::sin(kTwoPi * l.vibratoRate * t));
        // Adding up the phase keeps the wave continuous while f changes; computing it as f times t
        // would make it jump with every change of pitch.
        phase += double(f) / sr;
        float s = 0;
        if (l.wave == SynthLayer::Wave::Noise && l.partials.empty() && l.harmonics.empty()) {
            s = noise.next();
        } else {
            for (const auto& p : partials) s += p[1] * sine(phase * p[0]);
            s /= norm;
        }
        // New coefficients cost a sine and a cosine, so they are computed once per 32 samples,
        // about 0.7 ms at 44100 Hz. The filter sweeps over the whole note, whatever sweepTime
        // says.
        if (filterSweeps && i % 32 == 0) {
            const float ff = l.filter.freq * std::pow(l.filter.to / l.filter.freq, std::min(t / n.length, 1.0f));
            filter.set(l.filter.type, ff, l.filter.q, sr);
        }
        if (filtered) s = filter.run(s);
        // Tremolo only lowers the level: a depth of 0.4 moves the factor between 1 and 0.6,
        // starting at 1.
        if (l.tremoloDepth > 0) s *= 1 - l.tremoloDepth * (0.5f - 0.5f * float(std::cos(kTwoPi * l.tremoloRate * t)));
        out[i] = s * envelope(l, t, n.length) * n.gain;
    }
    return out;
}

// Works out the notes of a layer. A melody takes the place of the repetitions, so "repeat" has no
// effect beside "notes".
std::vector<Note> notesOf(const SynthLayer& l, const ClipDescription& clip) {
    std::vector<Note> out;
    auto defaultLength = [&](float start) {
        if (l.lengthGiven) return l.length;
        // In a loop the layer runs past the end by the cross-fade. In a single clip it fills what
        // is left, and a start beyond the end still gives a positive length.
        return clip.loop ? clip.length + kLoopFade : std::max(clip.length - start, 0.001f);
    };
    if (!l.notes.empty()) {
        for (std::size_t k = 0; k < l.notes.size(); ++k) {
            const auto& [at, freq, length] = l.notes[k];
            // Keeps the interval of the sweep: a layer from 440 to 660 Hz makes a note at 220 Hz
            // sweep to 330 Hz.
            const float to = l.to > 0 ? l.to * freq / l.freq : 0;
            out.push_back({l.start + at, freq, to, length, l.gain, l.seed + std::uint32_t(k) * 7919u});
        }
        return out;
    }
    Noise jitter(l.seed + 17);
    float gain = l.gain, pitch = 1;
    for (int k = 0; k < l.repeatCount; ++k) {
        // Computed from k and not from the previous start, so that jitter does not add up over the
        // repetitions.
        float start = l.start + float(k) * l.repeatEvery;
        // Jitter moves a start either way. It must not go below 0, because synthesizeClip turns it
        // into an unsigned index.
        if (l.jitter > 0) start = std::max(0.0f, start + l.jitter * jitter.next());
        out.push_back({start, l.freq * pitch, l.to > 0 ? l.to * pitch : 0, defaultLength(start), gain,
                       l.seed + std::uint32_t(k) * 7919u});
        gain *= l.gainStep;
        pitch *= l.pitchStep;
    }
    return out;
}

// A filter over the whole clip; a loop is run through twice so that its seam
// sees the filter already settled.
void filterClip(std::vector<float>& s, SynthFilter::Type type, float freq, bool loop, int sr) {
    // The q of 0.7071 gives a Butterworth response, with no bump at the cutoff.
    Biquad f;
    f.set(type, freq, 0.7071, sr);
    if (loop)
        for (float x : s) f.run(x);
    for (float& x : s) x = f.run(x);
}

}  // namespace

ClipDescription parseClipDescription(const std::string& name, const json& j) {
    if (!j.is_object()) throw DataError("expected a clip object with \"length\" and \"layers\"");
    ClipDescription c;
    c.name = name;
    // The default length is a valid value, so only this flag can tell that the key was missing.
    // Both required keys are checked after the loop because keys may come in any order.
    bool hasLength = false;
    for (const auto& [key, v] : j.items()) {
        if (key == "length") c.length = number(v, "length", 0.01f, kLongestClip), hasLength = true;
        else if (key == "loop") c.loop = field_read::boolean(v);
        else if (key == "level") c.level = number(v, "level", 0, 1);
        else if (key == "lowpass") c.lowpass = number(v, "lowpass", 200, 20000);
        else if (key == "layers") {
            if (!v.is_array() || v.empty()) throw DataError("\"layers\": expected a list of layers");
            for (std::size_t i = 0; i < v.size(); ++i) {
                try {
                    c.layers.push_back(parseLayer(v[i]));
                } catch (const DataError& e) {
                    // Layers count from 0 in the message, as in: layer 2: "freq": 5 is outside 10
                    // to 20000.
                    throw DataError("layer " + std::to_string(i) + ": " + e.what());
                }
            }
        } else if (key != "comment") {
            throw DataError("unknown clip field \"" + key + "\"");
        }
    }
    if (!hasLength) throw DataError("\"length\": missing");
    if (c.layers.empty()) throw DataError("\"layers\": missing");
    return c;
}

std::vector<float> synthesizeClip(const ClipDescription& clip, int sr) {
    const std::size_t total = std::size_t(std::max(1.0, std::round(double(clip.length) * sr)));
    std::vector<float> mix(total, 0.0f);
    for (const SynthLayer& layer : clip.layers) {
        SynthLayer l = layer;
        // Only a layer that becomes one note over the whole loop needs this. With both fades at
        // 0.06 s and no decay, the gains of the wrapped tail and the new start add up to 1 all
        // along the seam.
        if (clip.loop && !l.lengthGiven && l.notes.empty() && l.repeatCount == 1) {
            // A layer over the whole loop fades in while its tail, wrapped, fades out.
            if (!l.attackGiven || l.attack < kLoopFade) l.attack = kLoopFade;
            if (!l.releaseGiven || l.release < kLoopFade) l.release = kLoopFade;
        }
        for (const Note& n : notesOf(l, clip)) {
            const std::vector<float> note = renderNote(l, n, sr);
            const std::size_t at = std::size_t(std::round(double(n.start) * sr));
            for (std::size_t i = 0; i < note.size(); ++i) {
                std::size_t k = at + i;
                if (k >= total) {
                    // In a single clip whatever reaches past the end is cut off, and a note
                    // starting there is dropped entirely.
                    if (!clip.loop) break;
                    // A remainder, not one subtraction, since a note may be several times as long
                    // as the loop.
                    k %= total;
                }
                mix[k] += note[i];
            }
        }
    }
    // The order matters: the edge fades come after the filters, which would otherwise change the
    // silent ends again, and the gain comes last so that it is measured on the finished sound.
    filterClip(mix, SynthFilter::Type::Lowpass, clip.lowpass, clip.loop, sr);
    filterClip(mix, SynthFilter::Type::Highpass, 30, clip.loop, sr);  // no DC offset
    if (!clip.loop) {
        // 89 samples at 44100 Hz. Half the clip is the limit, so that the two fades never overlap
        // in a very short one.
        const std::size_t fade = std::min(total / 2, std::size_t(kEdgeFade * sr) + 1);
        for (std::size_t i = 0; i < fade; ++i) {
            const float g = float(i) / float(fade);
            mix[i] *= g;
            mix[total - 1 - i] *= g;
        }
    }
    const float rms = loudestWindowRms(mix, sr), peak = peakOf(mix);
    // A silent mix stays as it is; the gain would divide by 0.
    if (rms > 0 && peak > 0) {
        float gain = clip.level * kFullLoudness / rms;
        // The peak limit wins over the loudness. With level 0.5, an RMS of 0.1 and a peak of 0.4,
        // the gain would be 2.5 but is cut to 2.225, so a clip with sharp peaks ends up quieter
        // than its level asks.
        gain = std::min(gain, kPeakCeiling / peak);
        for (float& x : mix) x *= gain;
    }
    return mix;
}

float loudestWindowRms(const std::vector<float>& s, int sr) {
    // Windows reaching past either end count as padded with silence.
    const std::size_t window = std::max<std::size_t>(1, std::size_t(0.05 * sr));
    double sum = 0, best = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A running sum adds the newest square and takes off the one that leaves the window, so
        // the cost does not grow with the window's 2205 samples at 44100 Hz.
        sum += double(s[i]) * s[i];
        if (i >= window) sum -= double(s[i - window]) * s[i - window];
        best = std::max(best, sum);
    }
    return float(std::sqrt(std::max(best, 0.0) / double(window)));
}

float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

}  // namespace chuchu
