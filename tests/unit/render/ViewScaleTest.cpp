// The 3D view's adaptive scale, fed the frame times of a modelled machine: a part of
// each frame that does not shrink with the view (vertices, commands) and a part that
// shrinks with its pixels. It steps down under sustained overload, never for a few long
// frames, comes back up only after a sustained margin, stops at its floor and does
// not go back and forth at the threshold.
#include "platform/render/ViewScale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chuchu;

namespace {

struct Phase {
    int frames;
    float fixedMs;      // what does not shrink with the view
    float pixelMs;      // what the view's pixels take at scale 1
    float jitterMs = 0;  // added and taken off on alternate frames
    int spikeEvery = 0;  // every so many frames one takes spikeMs more
    float spikeMs = 0;
};

struct Case {
    const char* name;
    std::vector<Phase> phases;
    std::vector<float> visited;  // the scales it went through, in order
};

std::vector<float> run(ViewScale& v, const std::vector<Phase>& phases) {
    std::vector<float> visited{v.scale()};
    int n = 0;
    for (const Phase& p : phases)
        for (int i = 0; i < p.frames; ++i, ++n) {
            const float s = v.scale();
            float ms = p.fixedMs + p.pixelMs * s * s + ((n % 2) ? p.jitterMs : -p.jitterMs);
            if (p.spikeEvery > 0 && i % p.spikeEvery == p.spikeEvery - 1) ms += p.spikeMs;
            if (v.addFrame(ms / 1000) != visited.back()) visited.push_back(v.scale());
        }
    return visited;
}

}  // namespace

TEST(ViewScale, FrameTimeSequencesGiveTheseScales) {
    // Default settings: a 25 ms budget, so at 30 frames a second.
    const std::vector<Case> cases = {
        {"a machine with room stays sharp", {{900, 5, 15}}, {1}},
        {"a two-core tablet steps down once and stays", {{900, 7.5, 21}}, {1, 0.85f}},
        {"a machine far too slow stops at the floor", {{900, 10, 40}}, {1, 0.85f, 0.7f}},
        {"one long frame a second is no overload", {{900, 5, 15, 0, 30, 250}}, {1}},
        {"a stall of a few frames is no overload", {{60, 5, 15}, {6, 200, 0}, {300, 5, 15}}, {1}},
        {"the first frames (a scene's load) do not count", {{9, 400, 0}, {300, 5, 15}}, {1}},
        {"load gone: back up after a sustained margin", {{100, 7.5, 21}, {200, 4, 8}}, {1, 0.85f, 1}},
        {"load gone from the floor: up one step at a time", {{200, 10, 40}, {400, 3, 6}}, {1, 0.85f, 0.7f, 0.85f, 1}},
        {"margin too short: no step up", {{100, 7.5, 21}, {80, 4, 8}, {100, 7.5, 21}}, {1, 0.85f}},
        // Just over the budget at 1, and under it at 0.85 by less than the margin.
        {"no going back and forth at the threshold", {{3000, 2, 24, 1.5f}}, {1, 0.85f}},
        // A view whose cost does not shrink with it (the processor is busy elsewhere).
        {"a cost that does not shrink ends at the floor, and stays", {{3000, 26, 0, 2}}, {1, 0.85f, 0.7f}},
    };
    for (const Case& c : cases) {
        ViewScale v;
        EXPECT_EQ(run(v, c.phases), c.visited) << c.name;
    }
}

TEST(ViewScale, ARestartForgetsWhatWasMeasured) {
    ViewScale v;
    // Settled, then 14 frames over budget: one short of a step down.
    run(v, {{10, 5, 15}, {14, 40, 0}});
    EXPECT_EQ(v.scale(), 1.0f);
    v.restart();
    // The settling frames do not count, the 14 from before are gone: still no step.
    run(v, {{10, 400, 0}, {14, 40, 0}});
    EXPECT_EQ(v.scale(), 1.0f);
    run(v, {{1, 40, 0}});
    EXPECT_EQ(v.scale(), 0.85f);
}

TEST(ViewScale, ABudgetForAnotherFrameRate) {
    ViewScale v;
    v.setBudget(0.75f / 60);  // 12.5 ms
    EXPECT_EQ(run(v, {{300, 5, 12}}), (std::vector<float>{1, 0.85f, 0.7f}));
}

TEST(ViewScale, FixedScalesFromText) {
    struct Row {
        const char* text;
        float scale;  // 0: refused
    };
    for (const Row& r : std::vector<Row>{{"0.75", 0.75f}, {"1", 1}, {"0.25", 0.25f}, {"0.7", 0.7f}, {"0.2", 0},
                                         {"1.5", 0}, {"0", 0}, {"-0.5", 0}, {"", 0}, {"0.7x", 0}, {"half", 0},
                                         {"nan", 0}, {" 0.8", 0.8f}}) {
        std::string why;
        const auto s = ViewScale::parseFixed(r.text, why);
        if (r.scale > 0) {
            ASSERT_TRUE(s.has_value()) << r.text;
            EXPECT_FLOAT_EQ(*s, r.scale) << r.text;
        } else {
            EXPECT_FALSE(s.has_value()) << r.text;
            EXPECT_NE(why.find(std::string("\"") + r.text + "\""), std::string::npos) << why;
        }
    }
}
