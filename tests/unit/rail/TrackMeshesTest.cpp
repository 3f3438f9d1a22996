// The track's meshes: allocated once at their size, the shapes for rays and contacts
// with each corner once and no look, and all of them in the mesh library for as long as their scene lives;
// the drawn track's frames as few as keep its curves smooth, and every face a camera sees there.
#include "platform/rail/TrackMeshes.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"

#include "RailTestScene.h"

#include <algorithm>
#include <map>
#include <array>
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
        {"visual", visual, true},         {"distant", visual->distant->distant, true},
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

namespace {

// How far the offset line at `across` metres right of the track strays from the chord
// between two stations, the worst of a few points between them.
float chordError(const TrackPlan& plan, int segment, float s0, float s1, float across) {
    auto at = [&](float s) {
        const TrackPoint p = plan.at(segment, s);
        return p.position + headingRight(p.heading) * across;
    };
    const Vec3 a = at(s0), b = at(s1);
    float worst = 0;
    for (int k = 1; k < 8; ++k) {
        const Vec3 q = at(s0 + (s1 - s0) * float(k) / 8);
        const float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        worst = std::max(worst, glm::length(q - (a + (b - a) * t)));
    }
    return worst;
}

}  // namespace

TEST(TrackMeshes, DrawnFramesFollowTheCurvesAndAreFewOnStraights) {
    // Every kind of piece: straights (norte, 40 m), curves of 15 and 60 m, a climb with
    // vertical curves (rampa), and a short level straight of its own.
    TrackPlan plan = fixturePlan();
    const TrackPlan shortOne = TrackPlan::parse(nlohmann::json::parse(R"({"bed": "via",
      "nodes": [{"id": "a", "position": [0, 0, 0], "heading": 0}],
      "segments": [{"id": "s", "from": "a", "to": "b", "pieces": [{"straight": 3}]}]})"),
                                                "short.json");
    const std::vector<float> two = TrackMeshes::drawnStations(shortOne, 0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], 0.0f);
    EXPECT_EQ(two[1], 3.0f);
    // A long straight: still cut into steps of at most the longest.
    const std::vector<float> straight = TrackMeshes::drawnStations(plan, plan.findSegment("norte"));
    EXPECT_EQ(straight.size(), std::size_t(std::ceil(40 / TrackMeshes::kLongestStep)) + 1);

    for (std::size_t s = 0; s < plan.segments.size(); ++s) {
        const TrackSegment& seg = plan.segments[s];
        const std::vector<float> at = TrackMeshes::drawnStations(plan, int(s));
        ASSERT_GE(at.size(), 2u) << seg.id;
        EXPECT_EQ(at.front(), 0.0f) << seg.id;
        EXPECT_EQ(at.back(), seg.length) << seg.id;
        // Where a piece or a vertical curve starts and ends, there is a frame.
        for (const TrackPiece& p : seg.pieces)
            for (float end : {p.startS, p.startS + p.ease, p.startS + p.length - p.ease, p.startS + p.length}) {
                if (p.rise == 0 && end != p.startS) continue;
                const bool found = std::any_of(at.begin(), at.end(), [&](float x) { return std::abs(x - end) < 1e-3f; });
                EXPECT_TRUE(found) << seg.id << " at " << end;
            }
        float worst = 0;
        for (std::size_t i = 0; i + 1 < at.size(); ++i) {
            EXPECT_GT(at[i + 1], at[i]) << seg.id;
            EXPECT_LE(at[i + 1] - at[i], TrackMeshes::kLongestStep + 1e-3f) << seg.id;
            for (float across : {-TrackMeshes::kBallastHalfWidth, 0.0f, TrackMeshes::kBallastHalfWidth})
                worst = std::max(worst, chordError(plan, int(s), at[i], at[i + 1], across));
        }
        EXPECT_LE(worst, TrackMeshes::kChordError * 1.02f) << seg.id;
        // Curves take no more frames than they need: their worst chord is near the bound.
        const bool curved = std::any_of(seg.pieces.begin(), seg.pieces.end(), [](const TrackPiece& p) {
            return p.kind == TrackPiece::Kind::Curve || p.rise != 0;
        });
        if (curved) {
            EXPECT_GT(worst, TrackMeshes::kChordError * 0.5f) << seg.id;
        }
    }
}

namespace {

std::vector<std::uint8_t> wholeView(int w, int h) {
    std::vector<std::uint8_t> out(std::size_t(w * h * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

int pixelsApart(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 6) {
                ++n;
                break;
            }
    return n;
}

// The same arrays without lighter copies, drawn with back faces culled or from both sides.
std::shared_ptr<MeshData> alone(const MeshData& m, bool closed) {
    auto copy = std::make_shared<MeshData>(m);
    copy->closed = closed;
    copy->distant = nullptr;
    return copy;
}

}  // namespace

// Drawn with back faces culled, the track and its copy for far away (each alone, from
// near) look the same as drawn from both sides wherever a camera can be: no face it
// sees is missing (through a missing one the inside of the far wall would show), though
// those turned away from it are left out before they are sent. Seen
// from below where it lies on the ground, it has no underside. (No shadows: an open
// mesh's are drawn from both sides, with ties of a texel here and there; a closed one's
// only from its faces towards the sun, and none of the faces left out faces the sun.)
// The copy for the middle distance is the mesh less the sleepers' ends (next test).
TEST(TrackMeshes, DrawnTrackHasEveryFaceACameraSees) {
    Window window(true);
    SceneRenderer renderer;
    const TrackPlan plan = fixturePlan();
    const auto track = TrackMeshes::visual(plan);
    for (const MeshData* level : {static_cast<const MeshData*>(track.get()), track->distant->distant.get()}) {
        MeshLibrary::add("test/trackClosed", alone(*level, true));
        MeshLibrary::add("test/trackOpen", alone(*level, false));
        struct View {
            const char* what;
            const char* position;
            const char* rotation;
            bool same;
        };
        const View views[] = {
            {"from above", "[20, 8, -6]", "[50, 0, 0]", true},
            {"from the side, low", "[20, 0.4, -7]", "[2, 0, 0]", true},
            {"along the rails", "[-6, 1.2, 0.3]", "[6, 90, 0]", true},
            {"the switch", "[46, 3, -6]", "[19.5, -45, 0]", true},
            {"the dead end", "[72.5, 0.8, 5.2]", "[15, -105, 0]", true},
            {"the climb from below", "[95, 0.5, 34]", "[-22, 40, 0]", true},
            {"the straight from below", "[20, -3, -6]", "[-25, 0, 0]", false},
        };
        for (const View& v : views) {
            std::vector<std::uint8_t> seen[2];
            std::int64_t sent[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
                auto scene = SceneLoader::loadText(std::string(R"({"objects": [
      {"name": "sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "shadows": false}]},
      {"name": "cam", "position": )") + v.position + R"(, "rotation": )" + v.rotation +
                                                       R"(, "components": [{"type": "Camera", "fov": 60, "clearColor": [0, 0, 1, 1]}]},
      {"name": "track", "components": [{"type": "MeshRenderer", "mesh": ")" +
                                                       (k == 0 ? "test/trackClosed" : "test/trackOpen") + R"("}]}
    ]})",
                                                   "track.json", "track");
                renderer.draw(*scene, 192, 128);
                sent[k] = renderer.lastStats().triangles;
                EXPECT_GT(sent[k], 0) << v.what;
                seen[k] = wholeView(192, 128);
                renderer.sceneUnloading();
            }
            // Closed, the faces turned away from the camera (a block's far sides, the
            // undersides, a third or more of what is in view) are not even sent. (The far
            // copy alone is too small to be cut into chunks: drawn whole, GL culls them.)
            if (level == track.get()) {
                EXPECT_LT(sent[0], sent[1] * 3 / 4) << v.what;
            }
            const int apart = pixelsApart(seen[0], seen[1]);
            if (v.same) {
                // A pixel or two where the far side's inside ties in depth with a face in front.
                EXPECT_LE(apart, 2) << v.what << (level == track.get() ? "" : ", far copy");
            } else {
                EXPECT_GT(apart, 192 * 128 / 20) << v.what << (level == track.get() ? "" : ", far copy");
            }
        }
    }
    MeshLibrary::remove("test/trackClosed");
    MeshLibrary::remove("test/trackOpen");
}

namespace {

// A mesh's triangles by their corners (positions only: the far copy's ballast has its
// own colour), each with how many times it is there.
using Corners = std::array<float, 9>;
// A copy that shares its mesh's vertices takes them from `vertices`.
std::map<Corners, int> trianglesOf(const MeshData& m, const MeshData& vertices) {
    std::map<Corners, int> out;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Corners c;
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) c[std::size_t(3 * k + a)] = vertices.positions[m.indices[t + std::size_t(k)]][a];
        ++out[c];
    }
    return out;
}

}  // namespace

// Each lighter copy is its mesh's own triangles less those too small where it is drawn:
// so that its chunks join the mesh's in the same cells without a gap or an overlap. The
// middle copy leaves out the sleepers' ends (each side of them no longer than the
// distance it is drawn from is chosen by), the far copy every sleeper and both rails.
TEST(TrackMeshes, LighterCopiesAreTheirMeshLessWhatIsTooSmallThere) {
    const auto track = TrackMeshes::visual(fixturePlan());
    const MeshData& middle = *track->distant;
    const MeshData& far = *middle.distant;
    EXPECT_TRUE(middle.closed && far.closed);
    EXPECT_EQ(far.distant, nullptr);
    EXPECT_GT(middle.distantDetail, track->distantDetail);
    // The middle copy is indices into the mesh's vertices, allocated at their size.
    EXPECT_TRUE(middle.sharesVertices && !far.sharesVertices);
    EXPECT_TRUE(middle.positions.empty() && middle.normals.empty() && middle.colors.empty());
    EXPECT_EQ(middle.indices.capacity(), middle.indices.size());
    for (std::uint32_t i : middle.indices) ASSERT_LT(i, track->positions.size());
    struct Case {
        const char* what;
        const MeshData& mesh;
        const MeshData& copy;
        std::size_t perSleeper, leftOutPerSleeper;  // triangles
        bool ends;  // what is left out is the sleepers' ends
        bool rails;  // and the rails
    };
    const Color sleeper{0.52f, 0.34f, 0.2f, 1}, rail{0.55f, 0.57f, 0.62f, 1};
    for (const Case& c : {Case{"middle", *track, middle, 10, 4, true, false}, Case{"far", middle, far, 6, 6, false, true}}) {
        const MeshData& meshVertices = c.mesh.sharesVertices ? *track : c.mesh;
        auto left = trianglesOf(c.mesh, meshVertices);
        // Each of the mesh's triangles by its corners: a sleeper's, a rail's or the ballast's.
        std::map<Corners, Color> colourOf;
        for (std::size_t t = 0; t + 2 < c.mesh.indices.size(); t += 3) {
            Corners k;
            for (int j = 0; j < 3; ++j)
                for (int a = 0; a < 3; ++a) k[std::size_t(3 * j + a)] = meshVertices.positions[c.mesh.indices[t + std::size_t(j)]][a];
            colourOf[k] = meshVertices.colors[c.mesh.indices[t]];
        }
        for (const auto& [corners, n] : trianglesOf(c.copy, c.copy.sharesVertices ? meshVertices : c.copy)) {
            ASSERT_GE(left[corners], n) << c.what << ": a triangle of the copy that its mesh has not";
            left[corners] -= n;
        }
        // What is left out: sleepers' faces, so many a sleeper, none bigger across than the detail.
        std::size_t sleeperTriangles = 0, railTriangles = 0, leftOut = 0, railsLeftOut = 0;
        for (std::size_t t = 0; t + 2 < c.mesh.indices.size(); t += 3) {
            if (meshVertices.colors[c.mesh.indices[t]] == sleeper) ++sleeperTriangles;
            if (meshVertices.colors[c.mesh.indices[t]] == rail) ++railTriangles;
        }
        for (const auto& [corners, n] : left) {
            if (n == 0) continue;
            const Color colour = colourOf[corners];
            EXPECT_TRUE(colour == sleeper || (c.rails && colour == rail)) << c.what << ": the ballast's, or a rail's, left out";
            if (colour == rail) {
                railsLeftOut += std::size_t(n);
                continue;
            }
            leftOut += std::size_t(n);
            const Vec3 a(corners[0], corners[1], corners[2]), b(corners[3], corners[4], corners[5]), d(corners[6], corners[7], corners[8]);
            float edges[3] = {glm::length(b - a), glm::length(d - b), glm::length(a - d)};
            std::sort(edges, edges + 3);
            if (c.ends) {
                // A sleeper's end: upright, its two sides at most the detail its copy takes over by.
                EXPECT_LT(std::abs(glm::normalize(glm::cross(b - a, d - a)).y), 1e-3f) << c.what;
                EXPECT_LE(edges[1], c.mesh.distantDetail + 1e-4f) << c.what;
            }
        }
        ASSERT_GT(sleeperTriangles, 0u) << c.what;
        ASSERT_GT(railTriangles, 0u) << c.what;
        EXPECT_EQ(sleeperTriangles % c.perSleeper, 0u) << c.what;
        EXPECT_EQ(leftOut, sleeperTriangles / c.perSleeper * c.leftOutPerSleeper) << c.what;
        EXPECT_EQ(railsLeftOut, c.rails ? railTriangles : 0u) << c.what;
    }
}
