/*
 * Parses the oval layout into a plan and checks points, slopes and heights along its segments
 * against values worked out by hand. Each test reads the layout anew as JSON, so one test's
 * changes cannot reach another. The first three look up a segment by id and sample it by distance
 * from its start; the last spoils the JSON before parsing and reads the error text.
 */
#include "platform/rail/TrackPlan.h"
#include "platform/scene/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace chuchu;
using nlohmann::json;

namespace {

// Returns the JSON unparsed by TrackPlan, so a caller can alter it first. A file that cannot be
// opened gives empty text, on which json::parse throws.
json fixturePlan() {
    std::ifstream in(std::string(CHUCHU_TEST_DIR) + "/fixtures/rail/layouts/oval.json");
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

}  // namespace

TEST(TrackPlans, OvalClosesAndPiecesLieWhereTheirGeometrySays) {
    const TrackPlan plan = TrackPlan::parse(fixturePlan(), "oval.json");
    const int curve = plan.findSegment("curvaE");
    ASSERT_GE(curve, 0);
    // Half way round the 15 m curve that starts at (40, 0, 0) heading +x, turning right (to -z).
    const TrackPoint mid = plan.at(curve, 15.0f * 3.14159265f / 2);
    // The curve's centre is (40, 0, -15), so a quarter circle, about 23.56 m of rail, ends at x =
    // 40 + 15.
    EXPECT_NEAR(mid.position.x, 55.0f, 1e-3f);
    EXPECT_NEAR(mid.position.z, -15.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(mid.tangent, Vec3(0, 0, -1)), 1.0f, 1e-4f);
    // The loop closes on node A with no gap to spread.
    const int west = plan.findSegment("curvaO");
    EXPECT_LT(glm::length(plan.segments[west].closure), 1e-3f);
    // Node A is at the origin, so the end point's length is its distance from A.
    EXPECT_LT(glm::length(plan.at(west, plan.segments[west].length).position), 1e-3f);
}

TEST(TrackPlans, RampRisesSmoothlyToAConstantGrade) {
    const TrackPlan plan = TrackPlan::parse(fixturePlan(), "oval.json");
    const int ramp = plan.findSegment("rampa");
    float last = -1;
    // Steps of 0.5 are exact in a float, so the samples hit the limits below without drift.
    for (float s = 0; s <= plan.segments[ramp].length; s += 0.5f) {
        const TrackPoint p = plan.at(ramp, s);
        EXPECT_GE(p.position.y, last - 1e-5f);
        last = p.position.y;
        if (s >= 16 && s <= 104) {
            EXPECT_NEAR(p.slope, 0.05f, 1e-5f) << s;
        }
        if (s <= 10 || s >= 110) {
            EXPECT_NEAR(p.slope, 0.0f, 1e-5f) << s;
        }
    }
    // 100 m at the full 0.05 would climb 5 m; the gentler slope at both ends takes off 0.25.
    EXPECT_NEAR(plan.at(ramp, plan.segments[ramp].length).position.y, 4.75f, 1e-4f);
}

TEST(TrackPlans, PlacesAndRotatesWithTheHoldingObject) {
    const TrackPlan plan = TrackPlan::parse(fixturePlan(), "oval.json", {10, 2, 0}, 90);
    // Node A moves to (10, 2, 0); the first straight now heads to -z.
    const TrackPoint p = plan.at(plan.findSegment("norte"), 10);
    // Only the layout turns about its own origin, not the offset: 10 m along +x becomes (0, 0,
    // -10), then (10, 2, 0) is added.
    EXPECT_NEAR(p.position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.position.z, -10.0f, 1e-4f);
}

TEST(TrackPlans, BadPlansAreRefusedWithTheFileAndKey) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        // Matched as a substring, so a key may leave out the start of its path.
        const char* key;
    };
    const Case cases[] = {
        {"unknown key", [](json& j) { j["segments"][0]["lenght"] = 3; }, "segments[0].lenght"},
        {"bad piece", [](json& j) { j["segments"][0]["pieces"][0] = json{{"straight", -4}}; }, "pieces[0].straight"},
        {"curve without turn", [](json& j) { j["segments"][2]["pieces"][0].erase("turn"); }, "pieces[0].turn"},
        {"loop that misses its node", [](json& j) { j["segments"][2]["pieces"][0]["angle"] = 170; }, "segments[2].to"},
        {"three ends, no switch", [](json& j) { j.erase("switches"); }, "switches"},
        {"branch on the trunk side", [](json& j) { j["switches"][0]["trunk"] = "curvaE";
                                                   j["switches"][0]["branches"][0]["segment"] = "norte"; }, "branches"},
        {"marker off its segment", [](json& j) { j["markers"][0]["distance"] = 39; }, "markers[0].distance"},
        {"stop not at a dead end", [](json& j) { j["stops"][0]["node"] = "A"; }, "stops[0].node"},
        {"node never reached", [](json& j) { j["segments"][4]["from"] = "nowhere"; }, "segments[4].from"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that faults do not add up.
        json doc = fixturePlan();
        c.spoil(doc);
        try {
            TrackPlan::parse(doc, "data/layouts/oval.json");
            // Reached only if parse did not throw; the failure is not fatal, so later cases still
            // run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DataError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("data/layouts/oval.json"), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.key), std::string::npos) << c.what << ": " << msg;
        }
    }
}
