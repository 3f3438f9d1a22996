// The track's meshes: allocated once at their size, the shapes for rays and contacts
// with each corner once and no look, and all of them in the mesh library for as long as their scene lives.
#include "platform/rail/TrackMeshes.h"
#include "platform/render/MeshLibrary.h"

#include "RailTestScene.h"

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace chuchu;

namespace {

TrackPlan fixturePlan() {
    std::ifstream in(std::string(CHUCHU_TEST_DIR) + "/fixtures/rail/layouts/oval.json");
    std::stringstream s;
    s << in.rdbuf();
    return TrackPlan::parse(nlohmann::json::parse(s.str()), "oval.json");
}

}  // namespace

TEST(TrackMeshes, ArraysAreAllocatedAtTheirSizeAndShapesHaveNoLook) {
    const TrackPlan plan = fixturePlan();
    const auto visual = TrackMeshes::visual(plan);
    auto blades = std::make_shared<MeshData>();
    TrackMeshes::addRails(*blades, plan, 0, 0, 7.5f, 0, 0.05f, Color{1, 1, 0, 1}, Mat4(1.0f));
    auto band = std::make_shared<MeshData>();
    TrackMeshes::addBand(*band, plan, 1, 2, 9, 1, 0.1f, 0.2f, Mat4(1.0f));
    struct Case {
        const char* what;
        std::shared_ptr<const MeshData> mesh;
        bool drawn;
    };
    const Case cases[] = {
        {"visual", visual, true},         {"distant", visual->distant, true},
        {"blades", blades, true},         {"ballast", TrackMeshes::ballast(plan), false},
        {"plain", TrackMeshes::plainStrip(plan), false}, {"band", band, false},
    };
    for (const Case& c : cases) {
        const MeshData& m = *c.mesh;
        ASSERT_GT(m.indices.size(), 0u) << c.what;
        // Drawn: four corners of its own a quad (each face its normal); a shape: each corner once.
        std::vector<int> uses(m.positions.size());
        for (std::uint32_t i : m.indices) {
            ASSERT_LT(i, m.positions.size()) << c.what;
            ++uses[i];
        }
        EXPECT_GE(*std::min_element(uses.begin(), uses.end()), 1) << c.what;
        if (c.drawn) {
            EXPECT_EQ(m.indices.size() * 2, m.positions.size() * 3) << c.what;
        } else {
            EXPECT_GE(m.indices.size(), m.positions.size() * 4) << c.what;
        }
        EXPECT_EQ(m.positions.capacity(), m.positions.size()) << c.what;
        EXPECT_EQ(m.indices.capacity(), m.indices.size()) << c.what;
        EXPECT_EQ(m.normals.size(), c.drawn ? m.positions.size() : 0u) << c.what;
        EXPECT_EQ(m.colors.size(), c.drawn ? m.positions.size() : 0u) << c.what;
        EXPECT_EQ(m.normals.capacity(), m.normals.size()) << c.what;
        EXPECT_EQ(m.colors.capacity(), m.colors.size()) << c.what;
    }
}

TEST(TrackMeshes, GoFromTheLibraryWithTheirSceneButNotTheSameTrackLoadedAnew) {
    const std::string names[] = {"plain", "visual", "ballast", "marker0", "marker2", "route0_0", "blades0_1"};
    auto found = [&] {
        std::vector<const MeshData*> out;
        for (const std::string& n : names) out.push_back(MeshLibrary::findOrNull("track/oval/" + n).get());
        return out;
    };
    {
        test::RailScene first;
        const auto built = found();
        for (std::size_t i = 0; i < built.size(); ++i) EXPECT_NE(built[i], nullptr) << names[i];
        // The same level played again: its scene is loaded before the last one goes.
        first.engine.adoptScene(SceneLoader::loadText(R"({"objects": [
            {"name": "vias", "components": [{"type": "TrackLayout", "layout": "oval"}]}, )" +
                                                          test::car("w", {20, 1.0f, 0}) + "]}",
                                                      "again.json", "again"));
        const auto again = found();
        for (std::size_t i = 0; i < again.size(); ++i) {
            EXPECT_NE(again[i], nullptr) << names[i];
            EXPECT_NE(again[i], built[i]) << names[i];
        }
        // And the new scene's track carries a car.
        first.steps(50);
        EXPECT_TRUE(first.rail("w").onRails());
        EXPECT_NEAR(first.find("w").position().y, 0.87f, 1e-3f);
    }
    for (const MeshData* m : found()) EXPECT_EQ(m, nullptr);
}
