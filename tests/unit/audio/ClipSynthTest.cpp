/*
 * Turns JSON clip descriptions into samples and measures them, with no device, engine or scene.
 * Each clip goes through parseClipDescription and synthesizeClip, and the resulting floats are
 * judged by length, peak, loudness, brightness or zero crossings. The GameClips tests run over the
 * shipped clips.json, while the Synthesis tests use small inline descriptions with one feature at
 * a time. Wrong descriptions must already fail in the parsing step.
 */
#include "platform/audio/ClipSynth.h"
#include "platform/scene/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace chuchu;

namespace {

// Clips are made and measured at this one rate. The helpers turn seconds into sample indices with
// it, so a clip made at another rate would be measured wrongly.
constexpr int kRate = 44100;

// Reads the file anew on each call. If it cannot be opened the text is empty and the parser
// throws, which fails the test.
nlohmann::json gameClips() {
    std::ifstream in(std::string(CHUCHU_DATA_DIR) + "/audio/clips.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

ClipDescription clipFrom(const char* json) { return parseClipDescription("test", nlohmann::json::parse(json)); }

// Upward zero crossings per second between two times: the pitch of a plain tone.
double pitchBetween(const std::vector<float>& s, double from, double to) {
    int crossings = 0;
    const std::size_t a = std::size_t(from * kRate), b = std::size_t(to * kRate);
    // A plain tone crosses zero upward once per cycle. The result moves in steps of 1 / (to -
    // from): 1.25 Hz over 0.8 s but 10 Hz over 0.1 s, which is why short windows need wider
    // tolerances. The samples must reach as far as the end time.
    for (std::size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    return crossings / (to - from);
}

// Share of a clip's energy above a frequency (second-order high-pass): how bright it is.
double energyAbove(const std::vector<float>& s, double freq) {
    // The usual biquad high-pass, with 0.7071 as its Q for a flat pass band. All coefficients are
    // divided by a0 here, and b0 also serves as the third input coefficient, which has the same
    // value.
    const double w0 = 2 * M_PI * freq / kRate, c = std::cos(w0), alpha = std::sin(w0) / (2 * 0.7071), a0 = 1 + alpha;
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, high = 0, all = 0;
    for (float x : s) {
        const double y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
        // The older value is moved first; the other way round, both delays would hold the newest
        // sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        high += y * y, all += double(x) * x;
    }
    // An empty or all-zero clip gives 0 instead of a division by zero.
    return all > 0 ? high / all : 0;
}

}  // namespace

// Every clip the game ships: the right length, audible, soft, clean at its ends.
TEST(GameClips, EveryClipIsAudibleSoftAndClean) {
    const nlohmann::json doc = gameClips();
    const char* required[] = {"silbato", "vapor",    "ruedas", "frenada", "enganche", "crash",
                              "finalbien", "balido", "click",  "llanto",  "traqueteo"};
    // The loop below sees only the clips that are there, so a missing one has to be caught by
    // name.
    for (const char* name : required) EXPECT_TRUE(doc["clips"].contains(name)) << name;

    for (const auto& [name, value] : doc["clips"].items()) {
        SCOPED_TRACE(name);
        const ClipDescription desc = parseClipDescription(name, value);
        const std::vector<float> s = synthesizeClip(desc, kRate);
        EXPECT_EQ(s.size(), std::size_t(std::lround(desc.length * kRate)));
        const float peak = peakOf(s), loud = loudestWindowRms(s, kRate);
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, kPeakCeiling + 1e-4f);  // never near clipping
        // The level sets the target for the loudest window. A clip may stay below it when the peak
        // ceiling holds it down, but not under a quarter of it.
        EXPECT_LE(loud, desc.level * kFullLoudness + 1e-3f);
        EXPECT_GT(loud, 0.25f * desc.level * kFullLoudness);  // the ceiling did not squash it to a whisper
        EXPECT_LT(energyAbove(s, 4000), 0.1);                  // nothing shrill for small ears
        if (desc.loop) {
            // The seam: the step from the last sample to the first is like any other step.
            float biggestStep = 0;
            for (std::size_t i = 1; i < s.size(); ++i) biggestStep = std::max(biggestStep, std::fabs(s[i] - s[i - 1]));
            EXPECT_LE(std::fabs(s.front() - s.back()), biggestStep + 1e-4f);
        } else {
            // A clip that plays once must begin and end close to zero, or its edges would click.
            EXPECT_LT(std::fabs(s.front()), 0.01f);
            EXPECT_LT(std::fabs(s.back()), 0.01f);
        }
    }
}

TEST(GameClips, LoudnessIsEvenAcrossClips) {
    // The same level gives the same loudest moment, whatever the clip is made of.
    const nlohmann::json doc = gameClips();
    // These two must hit the target itself, not just the wide range allowed above.
    for (const char* name : {"enganche", "crash"}) {
        const ClipDescription d = parseClipDescription(name, doc["clips"][name]);
        EXPECT_NEAR(loudestWindowRms(synthesizeClip(d, kRate), kRate), d.level * kFullLoudness, 0.02f) << name;
    }
}

TEST(Synthesis, PitchFollowsTheDescription) {
    // The lowpass is set far above the tones in this test so that it hardly touches them.
    const auto tone = synthesizeClip(clipFrom(R"({"length": 1, "lowpass": 20000, "layers": [{"freq": 440}]})"), kRate);
    EXPECT_NEAR(pitchBetween(tone, 0.1, 0.9), 440, 3);

    const auto sweep = synthesizeClip(
        clipFrom(R"({"length": 1, "lowpass": 20000, "layers": [{"freq": 300, "to": 1200, "sweep": "linear"}]})"), kRate);
    // On a linear sweep the mean pitch of a window is the pitch at its middle: 525 Hz at 0.25 s,
    // and 975 Hz at 0.75 s. The tolerance of 20 is two crossings in 0.1 s.
    EXPECT_NEAR(pitchBetween(sweep, 0.2, 0.3), 300 + 900 * 0.25, 20);
    EXPECT_NEAR(pitchBetween(sweep, 0.7, 0.8), 300 + 900 * 0.75, 20);

    const auto melody = synthesizeClip(
        clipFrom(R"({"length": 1, "lowpass": 20000, "layers": [{"notes": [[0, 262, 0.5], [0.5, 523, 0.5]]}]})"), kRate);
    EXPECT_NEAR(pitchBetween(melody, 0.1, 0.4), 262, 5);
    EXPECT_NEAR(pitchBetween(melody, 0.6, 0.9), 523, 5);

    const auto scoop =
        synthesizeClip(clipFrom(R"({"length": 1, "lowpass": 20000, "layers": [{"freq": 400, "glide": [0.5, 0.4]}]})"), kRate);
    // The glide starts at half the pitch and takes 0.4 s. The middle of the window, 0.05 s, is an
    // eighth of the way, so 400 * 0.5^0.875 gives about 218 Hz. From 0.5 s on, the glide is over.
    EXPECT_NEAR(pitchBetween(scoop, 0.0, 0.1), 400 * std::pow(0.5, 1 - 0.125), 15);
    EXPECT_NEAR(pitchBetween(scoop, 0.5, 0.9), 400, 3);
}

TEST(Synthesis, RepetitionEnvelopeAndDeterminism) {
    const char* chuffs = R"({"length": 1, "loop": true, "layers": [{"wave": "noise", "attack": 0.005, "decay": 0.03,
        "sustain": 0, "length": 0.1, "repeat": {"count": 4, "every": 0.25}, "seed": 5}]})";
    const auto a = synthesizeClip(clipFrom(chuffs), kRate);
    EXPECT_EQ(a, synthesizeClip(clipFrom(chuffs), kRate));  // the same on every start
    // Loud at each chuff, quiet between them.
    auto rmsAt = [&](double t) {
        double sum = 0;
        // A window of 10 ms, 441 samples. The latest one asked for starts at 0.95 s, so it stays
        // inside the clip of one second.
        const std::size_t from = std::size_t(t * kRate), n = kRate / 100;
        for (std::size_t i = from; i < from + n; ++i) sum += double(a[i]) * a[i];
        return std::sqrt(sum / double(n));
    };
    for (double chuff : {0.0, 0.25, 0.5, 0.75}) {
        // The first window opens after the 5 ms attack, the second 0.2 s into the chuff's turn,
        // when its 0.1 s are long over.
        EXPECT_GT(rmsAt(chuff + 0.01), 10 * rmsAt(chuff + 0.2)) << chuff;
    }
}

TEST(Synthesis, BadDescriptionsNameTheField) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Each case has one fault, next to the text that the error must contain. An empty layer is
    // valid, so it does not draw the complaint to itself.
    const Case cases[] = {
        {R"({"layers": [{}]})", "\"length\""},
        {R"({"length": 1})", "\"layers\""},
        {R"({"length": 1, "layers": [{"wave": "laser"}]})", "\"wave\""},
        {R"({"length": 1, "layers": [{"freq": 0}]})", "\"freq\""},
        {R"({"length": 1, "layers": [{"freq": 1e9}]})", "\"freq\""},
        {R"({"length": 99, "layers": [{}]})", "\"length\""},
        {R"({"length": 1, "layers": [{"filter": {"type": "comb", "freq": 100}}]})", "filter.type"},
        {R"({"length": 1, "layers": [{"repeat": {"count": 100000}}]})", "repeat.count"},
        {R"({"length": 1, "layers": [{"notes": [[0, 440]]}]})", "\"notes\""},
        {R"({"length": 1, "layers": [{"volume": 1}]})", "layer 0: unknown layer field \"volume\""},
    };
    for (const Case& c : cases) {
        try {
            clipFrom(c.json);
            // Reached only when the parser accepts the description.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.json << " -> " << e.what();
        }
    }
}
