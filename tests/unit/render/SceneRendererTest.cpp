// The 3D view's copies of meshes on the GPU: the built meshes of a scene go with it,
// the primitives every scene shares stay, and a mesh rebuilt or dropped while its
// scene runs leaves no buffers behind; a mesh only drawn lets go of its arrays and keeps
// its buffers while it lives; culling never drops what is in view; the static shadow map
// follows what stands still; the shadow maps are made when first drawn and serve the next scene;
// vertices packed small draw their colours and normals, with 16- or 32-bit indices.
#include "platform/render/MeshLibrary.h"
#include "platform/render/Primitives.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLoader.h"

#include "platform/render/Gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace chuchu;

namespace {

const char* kScene = R"({"objects": [
  {"name": "cam", "position": [0, 1, -5], "components": [{"type": "Camera"}]},
  {"name": "box", "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "strip", "components": [{"type": "MeshRenderer", "mesh": "test/strip"}]}
]})";

std::shared_ptr<MeshData> strip() {
    auto m = std::make_shared<MeshData>();
    m->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m->indices = {0, 1, 2};
    return m;
}

}  // namespace

TEST(SceneRenderer, MeshBuffersGoWithTheirSceneOrTheirMesh) {
    Window window(true);
    SceneRenderer renderer;
    auto scene = SceneLoader::loadText(kScene, "meshes.json", "meshes");
    MeshLibrary::add("test/strip", strip());
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.meshesOnGpu(), 2u);

    // Built again and again (a track plan loaded anew): one copy, the latest.
    for (int i = 0; i < 3; ++i) {
        MeshLibrary::add("test/strip", strip());
        renderer.draw(*scene, 64, 64);
    }
    EXPECT_EQ(renderer.meshesOnGpu(), 2u);

    renderer.sceneUnloading();
    EXPECT_EQ(renderer.meshesOnGpu(), 1u);  // the box's
    // A built mesh still in the library is uploaded again when a scene draws it.
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.meshesOnGpu(), 2u);

    // Removed from the library and no longer drawn: nothing holds it, its buffers go.
    MeshLibrary::remove("test/strip");
    scene->find("strip").setActive(false);
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.meshesOnGpu(), 1u);
}

namespace {

// A box alone in front of a camera at (0, 1, -5) looking along +z.
std::string oneBox(const std::string& position, const std::string& scale) {
    return R"({"objects": [
  {"name": "cam", "position": [0, 1, -5], "components": [{"type": "Camera"}]},
  {"name": "box", "position": )" + position + R"(, "scale": )" + scale + R"(,
   "components": [{"type": "MeshRenderer", "mesh": "box"}]}
]})";
}

std::array<std::uint8_t, 4> pixel(int x, int y) {
    std::array<std::uint8_t, 4> p{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

}  // namespace

TEST(SceneRenderer, DrawsWhatIsInViewAndNothingElse) {
    Window window(true);
    SceneRenderer renderer;
    struct Case {
        const char* position;
        const char* scale;
        int drawn;
    };
    const Case cases[] = {
        {"[0, 0, 5]", "[1, 1, 1]", 1},      // straight ahead
        {"[0, 0, -15]", "[1, 1, 1]", 0},    // behind the camera
        {"[60, 0, 5]", "[1, 1, 1]", 0},     // far to the right
        {"[0, 0, 2000]", "[1, 1, 1]", 0},   // past the far plane
        {"[9, 0, 5]", "[12, 1, 1]", 1},     // its middle off screen, its end in view
        {"[0, 1, -5]", "[2, 2, 2]", 1},      // around the camera itself
    };
    for (const Case& c : cases) {
        auto scene = SceneLoader::loadText(oneBox(c.position, c.scale), "cull.json", "cull");
        renderer.draw(*scene, 64, 64);
        EXPECT_EQ(renderer.lastStats().instances, c.drawn) << c.position;
        renderer.sceneUnloading();
    }
}

TEST(SceneRenderer, BigMeshDrawsOnlyItsChunksInView) {
    Window window(true);
    SceneRenderer renderer;
    // A wall 800 m long and 2 m high across the view, in 0.1 m strips: 16,000 triangles.
    auto wall = std::make_shared<MeshData>();
    for (int i = 0; i < 8000; ++i) {
        const float x = -400.0f + 0.1f * float(i);
        const auto b = std::uint32_t(wall->positions.size());
        wall->positions.insert(wall->positions.end(), {{x, -1, 0}, {x + 0.1f, -1, 0}, {x + 0.1f, 1, 0}, {x, 1, 0}});
        wall->indices.insert(wall->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    MeshLibrary::add("test/wall", wall);
    auto scene = SceneLoader::loadText(R"({"objects": [
  {"name": "cam", "position": [0, 0, -5], "components": [{"type": "Camera", "clearColor": [0, 0, 1, 1]}]},
  {"name": "wall", "components": [{"type": "MeshRenderer", "mesh": "test/wall", "material": "unlit", "color": [1, 0, 0, 1]}]}
]})", "wall.json", "wall");
    renderer.draw(*scene, 64, 64);
    EXPECT_GT(renderer.lastStats().triangles, 0);
    EXPECT_LT(renderer.lastStats().triangles, 16000 / 8);
    // Every part of the wall in view is there, edge to edge.
    for (int x : {1, 32, 62}) {
        const auto p = pixel(x, 32);
        EXPECT_GT(p[0], 200) << x;
        EXPECT_LT(p[2], 50) << x;
    }
    renderer.sceneUnloading();
    MeshLibrary::remove("test/wall");
}

TEST(SceneRenderer, StaticShadowsAreDrawnAgainOnlyWhenWhatStandsStillChanges) {
    Window window(true);
    SceneRenderer renderer;
    // Sun and camera straight down; the box hangs above the camera, out of its view,
    // and its shadow falls on the middle of the picture.
    auto scene = SceneLoader::loadText(R"({"objects": [
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowDistance": 20}]},
  {"name": "cam", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "ground", "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "castShadows": false}]},
  {"name": "box", "position": [0, 15, 0], "scale": [2, 1, 2], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "late", "active": false, "position": [10, 15, 10], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "afar", "position": [60, 15, 60], "components": [{"type": "MeshRenderer", "mesh": "box"}]}
]})", "shadows.json", "shadows");
    GameObject& box = scene->find("box");
    auto shaded = [&] {
        const int middle = pixel(32, 32)[0], corner = pixel(3, 3)[0];
        return middle + 20 < corner;
    };
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.lastStats().staticShadowBuilds, 1);
    EXPECT_TRUE(shaded());
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.lastStats().staticShadowBuilds, 1);

    // Moving: it leaves the static map (drawn once more without it) and is drawn each frame.
    box.setLocalPosition({4, 15, 0});
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.lastStats().staticShadowBuilds, 2);
    EXPECT_EQ(renderer.lastStats().movingCasters, 1);
    EXPECT_FALSE(shaded());
    box.setLocalPosition({0, 15, 0});
    renderer.draw(*scene, 64, 64);
    EXPECT_TRUE(shaded());
    box.setLocalPosition({-4, 15, 0});
    renderer.draw(*scene, 64, 64);
    EXPECT_FALSE(shaded());  // where it was, the ground is lit again
    box.setLocalPosition({0, 15, 0});
    for (int i = 0; i < SceneRenderer::kStillFrames; ++i) renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.lastStats().staticShadowBuilds, 2);
    EXPECT_TRUE(shaded());

    // Still long enough: back into the static map.
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.lastStats().staticShadowBuilds, 3);
    EXPECT_EQ(renderer.lastStats().movingCasters, 0);
    EXPECT_TRUE(shaded());

    // A caster that appears joins the static map at once.
    scene->find("late").setActive(true);
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.lastStats().staticShadowBuilds, 4);
    EXPECT_TRUE(shaded());

    // Outside the maps' box (36 m across around where the camera looks) a caster casts
    // nothing there: moving, it is not drawn; standing still again, nothing is drawn again.
    const std::int64_t stillTriangles = renderer.lastStats().shadowTriangles;
    scene->find("afar").setLocalPosition({60, 15, 61});
    for (int i = 0; i <= SceneRenderer::kStillFrames; ++i) {
        renderer.draw(*scene, 64, 64);
        EXPECT_EQ(renderer.lastStats().staticShadowBuilds, 4);
        EXPECT_EQ(renderer.lastStats().movingCasters, 0);
        EXPECT_EQ(renderer.lastStats().shadowTriangles, 0);
    }
    EXPECT_GT(stillTriangles, 0);
    EXPECT_TRUE(shaded());
}

// What moves is drawn over the still shadows, which come back where it was: every still
// shadow stays. One map is made when a view with shadows is first drawn, with a patch no
// bigger than what moves for the still shadows under it, and they stay for the next
// scene, which shows none of the last one's shadows; a scene loaded again casts them as before.
TEST(SceneRenderer, StillShadowsStayWhenSomethingFirstMovesAndTheMapServesTheNextScene) {
    Window window(true);
    SceneRenderer renderer;
    const char* text = R"({"objects": [
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowDistance": 20}]},
  {"name": "cam", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "ground", "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "castShadows": false}]},
  {"name": "still", "position": [0, 15, 0], "scale": [2, 1, 2], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "mover", "position": [3, 15, 3], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "far", "position": [-12, 15, 12], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "away", "position": [300, 15, 300], "components": [{"type": "MeshRenderer", "mesh": "box"}]}
]})";
    auto scene = SceneLoader::loadText(text, "first-move.json", "first-move");
    auto shadedAt = [](int x, int y) { return pixel(x, y)[0] + 20 < pixel(3, 60)[0]; };
    const std::size_t map = 2048 * 2048 * 2;
    EXPECT_EQ(renderer.shadowMapBytes(), 0u);
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.shadowMapBytes(), map);
    const auto first = pixel(32, 32);
    EXPECT_TRUE(shadedAt(32, 32));
    for (const float x : {2.5f, 2.0f}) {
        scene->find("mover").setLocalPosition({x, 15, 3});
        renderer.draw(*scene, 64, 64);
        EXPECT_EQ(renderer.lastStats().movingCasters, 1);
        EXPECT_GT(renderer.shadowMapBytes(), map);
        EXPECT_LT(renderer.shadowMapBytes(), map + map / 64) << "a unit box's patch of the map";
        EXPECT_EQ(pixel(32, 32), first) << "the still box's shadow, with the other box at x " << x;
    }
    // Boxes far apart keep a patch each, small, and one off the map none.
    scene->find("far").setLocalPosition({-12, 15, 11});
    scene->find("away").setLocalPosition({300, 15, 301});
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.lastStats().movingCasters, 2) << "the one off the map is not drawn into it";
    EXPECT_LT(renderer.shadowMapBytes(), map + map / 64) << "two unit boxes' patches of the map";
    EXPECT_EQ(pixel(32, 32), first);
    // Where it was, nothing is left: the view is the one a renderer that never saw it
    // move draws (there it stands still from the start).
    scene->find("mover").setLocalPosition({-3, 15, -2});
    renderer.draw(*scene, 64, 64);
    auto view = [] {
        std::vector<std::uint8_t> rgba(64 * 64 * 4);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    const std::vector<std::uint8_t> moved = view();
    {
        SceneRenderer fresh;
        fresh.draw(*scene, 64, 64);
        EXPECT_EQ(fresh.lastStats().movingCasters, 0);
        EXPECT_EQ(view(), moved) << "the view after the boxes moved";
        fresh.sceneUnloading();
    }

    renderer.sceneUnloading();
    scene.reset();
    // The map stays for the next scene.
    const std::size_t kept = renderer.shadowMapBytes();
    EXPECT_GE(kept, map);
    // A view without shadows makes no map.
    auto shadeless = SceneLoader::loadText(R"({"objects": [
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadows": false}]},
  {"name": "cam", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "still", "position": [0, 15, 0], "components": [{"type": "MeshRenderer", "mesh": "box"}]}
]})", "shadeless.json", "shadeless");
    {
        SceneRenderer fresh;
        fresh.draw(*shadeless, 64, 64);
        EXPECT_EQ(fresh.shadowMapBytes(), 0u);
        fresh.sceneUnloading();
    }
    shadeless.reset();
    // The next scene's ground, with nothing over it, shows none of the last scene's shadows.
    auto bare = SceneLoader::loadText(R"({"objects": [
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowDistance": 20}]},
  {"name": "cam", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "ground", "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "castShadows": false}]}
]})", "bare.json", "bare");
    renderer.draw(*bare, 64, 64);
    EXPECT_EQ(renderer.shadowMapBytes(), kept) << "no second map";
    EXPECT_FALSE(shadedAt(32, 32)) << "the last scene's still box";
    renderer.sceneUnloading();
    bare.reset();

    scene = SceneLoader::loadText(text, "first-move.json", "first-move");
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.shadowMapBytes(), kept);
    EXPECT_EQ(pixel(32, 32), first) << "the still box's shadow in the scene loaded again";
    scene->find("mover").setLocalPosition({2.0f, 15, 3});
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(pixel(32, 32), first);
}

// When the camera has gone far enough for the shadow map's box to move, what stays in
// the box moves with it and only what it brings in is drawn, with what came, went or
// moved meanwhile: the view is the one a renderer that drew the whole map shows.
TEST(SceneRenderer, StaticShadowsFollowTheirBoxAsIfDrawnWhole) {
    Window window(true);
    SceneRenderer renderer;
    // A sun as in the levels; the camera high above, looking down over all the box
    // (72 m across) and beyond, with boxes on a grid all over it, a fence in 5 cm slats
    // (16,000 triangles, drawn into the map by its chunks) across it, and a box moving.
    auto fence = std::make_shared<MeshData>();
    for (int i = 0; i < 4000; ++i) {
        const float x = -100.0f + 0.05f * float(i);
        const auto b = std::uint32_t(fence->positions.size());
        fence->positions.insert(fence->positions.end(), {{x, 2, 0}, {x + 0.03f, 2, 0}, {x + 0.03f, 3, 0}, {x, 3, 0}});
        fence->indices.insert(fence->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    MeshLibrary::add("test/fence", fence);
    std::string text = R"({"objects": [
  {"name": "sun", "rotation": [52, -35, 0], "components": [{"type": "Light", "shadowDistance": 40}]},
  {"name": "cam", "position": [0, 60, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera", "fov": 100}]},
  {"name": "ground", "scale": [400, 1, 400], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "castShadows": false}]},
  {"name": "fence", "position": [0, 0, 10], "rotation": [0, 20, 0], "components": [{"type": "MeshRenderer", "mesh": "test/fence"}]},
  {"name": "mover", "position": [5, 3, 5], "scale": [2, 1, 2], "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "late", "active": false, "position": [-6, 4, 0], "scale": [3, 1, 3], "components": [{"type": "MeshRenderer", "mesh": "box"}]})";
    for (int x = -60; x <= 60; x += 8)
        for (int z = -60; z <= 60; z += 8)
            text += ",\n  {\"name\": \"b" + std::to_string(x) + "_" + std::to_string(z) + "\", \"position\": [" +
                    std::to_string(x) + ", 3, " + std::to_string(z) +
                    R"(], "scale": [2, 1, 2], "components": [{"type": "MeshRenderer", "mesh": "box"}]})";
    text += "\n]}";
    auto scene = SceneLoader::loadText(text, "follow.json", "follow");
    constexpr int kSize = 256;
    auto view = [] {
        std::vector<std::uint8_t> rgba(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    renderer.draw(*scene, kSize, kSize);
    const std::int64_t wholeTriangles = renderer.lastStats().shadowTriangles;
    scene->find("mover").setLocalPosition({5.5f, 3, 5});
    renderer.draw(*scene, kSize, kSize);
    ASSERT_EQ(renderer.lastStats().movingCasters, 1);
    // Across the sun's rays (the box keeps its depth), 14 m and 6 m along the light's axes.
    const Vec3 toSun = -glm::normalize(scene->find("sun").forward());
    const Vec3 across = glm::normalize(glm::cross(-toSun, Vec3(0, 1, 0)));
    const Vec3 up = glm::cross(across, -toSun);
    struct Case {
        float alongX, alongY;
    };
    for (const Case c : {Case{14, 6}, Case{-9, -13}}) {
        GameObject& cam = scene->find("cam");
        cam.setLocalPosition(cam.localPosition() + across * c.alongX + up * c.alongY);
        // Meanwhile a box appears, one goes and the moving one goes on.
        scene->find("late").setActive(c.alongX > 0);
        scene->find("b4_4").setActive(c.alongX < 0);
        scene->find("mover").setLocalPosition({c.alongX > 0 ? 6.0f : 6.5f, 3, 5});
        const int builds = renderer.lastStats().staticShadowBuilds, whole = renderer.lastStats().wholeShadowBuilds;
        renderer.draw(*scene, kSize, kSize);
        EXPECT_EQ(renderer.lastStats().staticShadowBuilds, builds + 1) << c.alongX;
        EXPECT_EQ(renderer.lastStats().wholeShadowBuilds, whole) << c.alongX;
        EXPECT_LT(renderer.lastStats().shadowTriangles, wholeTriangles / 2) << c.alongX;
        const std::vector<std::uint8_t> moved = view();
        SceneRenderer fresh;
        fresh.draw(*scene, kSize, kSize);
        const std::vector<std::uint8_t> drawnWhole = view();
        int differ = 0, most = 0;
        for (std::size_t i = 0; i < moved.size(); ++i) {
            const int d = std::abs(int(moved[i]) - int(drawnWhole[i]));
            differ += d > 0;
            most = std::max(most, d);
        }
        EXPECT_EQ(differ, 0) << c.alongX << ": by up to " << most;
        fresh.sceneUnloading();
    }
    renderer.sceneUnloading();
    MeshLibrary::remove("test/fence");
}

TEST(SceneRenderer, ShadowsFallAlikeOnWhatIsNearAndWhatIsFar) {
    Window window(true);
    SceneRenderer renderer;
    // Sun and camera straight down, the box above the camera and out of its view: its
    // shadow falls on the middle of the picture. Seen from 2 m the ground is drawn with
    // the four-tap program, from 30 m with the one-tap one; both show the shadow.
    struct Case {
        const char* height;
        const char* boxHeight;
        const char* boxSize;
        bool far;
    };
    const Case cases[] = {{"2", "4", "1", false}, {"30", "40", "6", true}};
    for (const Case& c : cases) {
        auto scene = SceneLoader::loadText(std::string(R"({"objects": [
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowDistance": 20}]},
  {"name": "cam", "position": [0, )") + c.height + R"(, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "ground", "scale": [200, 1, 200], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "castShadows": false}]},
  {"name": "box", "position": [0, )" + c.boxHeight + R"(, 0], "scale": [)" + c.boxSize + ", 1, " + c.boxSize +
                                               R"(], "components": [{"type": "MeshRenderer", "mesh": "box"}]}
]})", "near-far.json", "near-far");
        renderer.draw(*scene, 256, 256);
        const SceneRenderer::Stats& stats = renderer.lastStats();
        EXPECT_GT(stats.triangles, 0) << c.height;
        // (Where no shadow can fall, near or far, no tap is taken.)
        if (c.far) EXPECT_EQ(stats.farTriangles + stats.sunlitTriangles, stats.triangles) << c.height;
        else EXPECT_EQ(stats.farTriangles, 0) << c.height;
        // Only the ground's pieces in view are drawn: a few of its 2,048 triangles.
        EXPECT_LT(stats.triangles, 2048 / 4) << c.height;
        const int middle = pixel(128, 128)[0], corner = pixel(4, 4)[0];
        EXPECT_LT(middle + 20, corner) << c.height;
        renderer.sceneUnloading();
    }
}

TEST(SceneRenderer, BigMeshFarAwayIsDrawnFromItsDistantCopy) {
    Window window(true);
    SceneRenderer renderer;
    // A red wall 200 m long in 2.5 cm strips (16,000 triangles) whose distant copy is one
    // green quad: seen from 5 m the wall itself, from 60 m its copy.
    auto wall = std::make_shared<MeshData>();
    auto colour = [](MeshData& m, Color c) { m.colors.assign(m.positions.size(), c); };
    for (int i = 0; i < 8000; ++i) {
        const float x = -100.0f + 0.025f * float(i);
        const auto b = std::uint32_t(wall->positions.size());
        wall->positions.insert(wall->positions.end(), {{x, -1, 0}, {x + 0.025f, -1, 0}, {x + 0.025f, 1, 0}, {x, 1, 0}});
        wall->indices.insert(wall->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    colour(*wall, Color{1, 0, 0, 1});
    auto distant = std::make_shared<MeshData>();
    for (int i = 0; i < 25; ++i) {
        const float x = -100.0f + 8.0f * float(i);
        const auto b = std::uint32_t(distant->positions.size());
        distant->positions.insert(distant->positions.end(), {{x, -1, 0}, {x + 8, -1, 0}, {x + 8, 1, 0}, {x, 1, 0}});
        distant->indices.insert(distant->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    colour(*distant, Color{0, 1, 0, 1});
    wall->distant = distant;
    wall->distantDetail = 0.1f;  // 0.1 m under 2.5 px from about 9 m away in a 256 px view
    MeshLibrary::add("test/wall", wall);
    struct Case {
        const char* distance;
        bool distant;
    };
    for (const Case c : {Case{"5", false}, Case{"60", true}}) {
        auto scene = SceneLoader::loadText(std::string(R"({"objects": [
  {"name": "cam", "position": [0, 0, -)") + c.distance + R"(], "components": [{"type": "Camera", "clearColor": [0, 0, 1, 1]}]},
  {"name": "wall", "components": [{"type": "MeshRenderer", "mesh": "test/wall", "material": "unlit"}]}
]})", "distant.json", "distant");
        renderer.draw(*scene, 256, 256);
        const SceneRenderer::Stats& stats = renderer.lastStats();
        EXPECT_GT(stats.triangles, 0) << c.distance;
        EXPECT_EQ(stats.distantTriangles, c.distant ? stats.triangles : 0) << c.distance;
        // Edge to edge, the wall or its copy: nothing of the view is left out.
        for (int x : {1, 128, 254}) {
            const auto p = pixel(x, 128);
            EXPECT_GT(c.distant ? p[1] : p[0], 200) << c.distance << " " << x;
            EXPECT_LT(p[2], 50) << c.distance << " " << x;
        }
        renderer.sceneUnloading();
    }
    MeshLibrary::remove("test/wall");
}

// A strip of ground 160 m long in 8 m cells, and two lighter copies, chained: each cell
// is drawn once, from the lightest copy its distance calls for that has it. Closed, its
// faces turned away from the camera are not even sent, mirrored or not.
TEST(SceneRenderer, BigMeshChunksAreDrawnOnceFromTheLevelTheirDistanceCalls) {
    Window window(true);
    SceneRenderer renderer;
    struct Case {
        bool closed, mirrored;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        // Cell k (z from 8k to 8k + 8): a yellow quad under 19 red strips 1 cm above it (40
        // triangles); the middle copy is the yellow quads alone, on the strip's own vertices;
        // the far copy a green quad a cell, of its own. The middle copy lacks cell 5, the far
        // copy cell 12. Closed, each level's cells have a face below too, turned downwards.
        auto strip = std::make_shared<MeshData>();
        auto middle = std::make_shared<MeshData>();
        auto far = std::make_shared<MeshData>();
        auto quad = [&](MeshData& m, float z0, float z1, float y, Color color) {
            const auto b = std::uint32_t(m.positions.size());
            m.positions.insert(m.positions.end(), {{0.5f, y, z0}, {0.5f, y, z1}, {7.5f, y, z1}, {7.5f, y, z0}});
            m.colors.insert(m.colors.end(), 4, color);
            m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            if (c.closed) m.indices.insert(m.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        };
        for (int k = 0; k < 20; ++k) {
            const float z0 = 8.0f * float(k);
            quad(*strip, z0, z0 + 8, 0, Color{1, 1, 0, 1});
            if (k != 5) middle->indices.insert(middle->indices.end(), strip->indices.end() - (c.closed ? 12 : 6), strip->indices.end());
            for (int j = 0; j < 19; ++j)
                quad(*strip, z0 + 8.0f * float(j) / 19, z0 + 8.0f * float(j + 1) / 19, 0.01f, Color{1, 0, 0, 1});
            if (k != 12) quad(*far, z0, z0 + 8, 0, Color{0, 1, 0, 1});
        }
        strip->closed = middle->closed = far->closed = c.closed;
        middle->sharesVertices = true;
        middle->distant = far;
        middle->distantDetail = 0.7f;  // under 2.5 px from 62 m away in a 256 px view of 60 degrees
        strip->chunkSize = 8;
        strip->distant = middle;
        strip->distantDetail = 0.25f;  // from 22 m away
        strip->onlyDrawn = true;
        MeshLibrary::add("test/levels", strip);
        // From 3 m above the strip's near end, looking along it: cells 0-2 are near, 3-7 in
        // the middle distance, 8-19 far; cell 5 falls back to the mesh, cell 12 to the middle
        // copy. Mirrored across x = 0, the strip and the camera.
        const std::string kLevels = std::string(R"({"objects": [
  {"name": "cam", "position": [)") + (c.mirrored ? "-4" : "4") + R"(, 3, -2], "components": [{"type": "Camera", "fov": 60, "clearColor": [0, 0, 1, 1]}]},
  {"name": "strip", "scale": [)" + (c.mirrored ? "-1" : "1") + R"(, 1, 1], "components": [{"type": "MeshRenderer", "mesh": "test/levels", "material": "unlit"}]}
]})";
        const std::string name = std::string(c.closed ? "closed" : "open") + (c.mirrored ? " mirrored" : "");
        for (int round = 0; round < 2; ++round) {
            // The second time from the buffers alone: every level's arrays went after the first upload.
            auto scene = SceneLoader::loadText(kLevels, "levels.json", "levels");
            renderer.draw(*scene, 256, 256);
            const SceneRenderer::Stats& stats = renderer.lastStats();
            EXPECT_EQ(stats.triangles, 4 * 40 + 5 * 2 + 11 * 2) << name << " " << round;
            EXPECT_EQ(stats.middleTriangles, 5 * 2) << name << " " << round;
            EXPECT_EQ(stats.distantTriangles, 11 * 2) << name << " " << round;
            // Besides the sky: open, a draw a run of cells next to each other in a level's
            // buffer (cells 0-1 near, 2 and 5 far from the mesh; 3-4, 6-7 and 12 from the
            // middle copy; 8-11 and 13-19 from the far one); closed, from the frame's list,
            // one a level and program.
            EXPECT_EQ(stats.drawCalls, 1 + (c.closed ? 4 : 8)) << name << " " << round;
            // Along the middle of the view, from the bottom up to the strip's far end: no gap,
            // and each cell in its level's colour.
            for (int y = 0; y < 120; ++y) EXPECT_LT(pixel(128, y)[2], 50) << name << " " << round << " row " << y;
            struct Row {
                int y;
                int red, green;  // above 200 or not
            };
            const Row rows[] = {{60, 1, 0}, {105, 1, 1}, {113, 1, 0}, {117, 1, 1}, {118, 0, 1}, {120, 0, 1}, {121, 1, 1}, {123, 0, 1}};
            for (const Row& r : rows) {
                const auto p = pixel(128, r.y);
                EXPECT_EQ(p[0] > 200, bool(r.red)) << name << " " << round << " row " << r.y;
                EXPECT_EQ(p[1] > 200, bool(r.green)) << name << " " << round << " row " << r.y;
            }
            renderer.sceneUnloading();
            for (const MeshData* m : {strip.get(), middle.get(), far.get()}) EXPECT_TRUE(m->positions.empty() && m->indices.empty());
            EXPECT_EQ(renderer.meshesOnGpu(), 3u);
        }
        // Seen from below, closed, only the faces turned downwards are sent: one a quad.
        if (c.closed) {
            auto scene = SceneLoader::loadText(std::string(R"({"objects": [
  {"name": "cam", "position": [)") + (c.mirrored ? "-4" : "4") + R"(, -3, -2], "components": [{"type": "Camera", "fov": 60}]},
  {"name": "strip", "scale": [)" + (c.mirrored ? "-1" : "1") + R"(, 1, 1], "components": [{"type": "MeshRenderer", "mesh": "test/levels", "material": "unlit"}]}
]})", "below.json", "below");
            renderer.draw(*scene, 256, 256);
            EXPECT_EQ(renderer.lastStats().triangles, 4 * 40 + 5 * 2 + 11 * 2) << name << " from below";
            renderer.sceneUnloading();
        }
        MeshLibrary::remove("test/levels");
        renderer.sceneUnloading();
    }
}

TEST(SceneRenderer, ShadowsOfClosedMirroredAndOpenMeshesStandStillOrMoving) {
    Window window(true);
    SceneRenderer renderer;
    // A horizontal square, not closed, turned towards the sky or away from it.
    auto square = [](bool up) {
        auto m = std::make_shared<MeshData>();
        m->positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        m->indices = up ? std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3};
        return m;
    };
    MeshLibrary::add("test/up", square(true));
    MeshLibrary::add("test/down", square(false));
    // Sun and camera straight down; the caster hangs above the camera, out of its view,
    // and its shadow falls on the middle of the picture, first from the static map, then
    // drawn over it as it moves.
    struct Case {
        const char* mesh;
        const char* scale;
    };
    const Case cases[] = {{"box", "[2, 1, 2]"}, {"box", "[-2, 1, 2]"}, {"box", "[2, -1, 2]"},
                          {"test/up", "[1, 1, 1]"}, {"test/down", "[1, 1, 1]"}};
    for (const Case& c : cases) {
        auto scene = SceneLoader::loadText(std::string(R"({"objects": [
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowDistance": 20}]},
  {"name": "cam", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "ground", "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "castShadows": false}]},
  {"name": "caster", "position": [0, 15, 0], "scale": )") + c.scale + R"(, "components": [{"type": "MeshRenderer", "mesh": ")" +
                                               c.mesh + R"("}]}
]})", "casters.json", "casters");
        auto shaded = [&] {
            const int middle = pixel(32, 32)[0], corner = pixel(3, 3)[0];
            return middle + 20 < corner;
        };
        renderer.draw(*scene, 64, 64);
        EXPECT_EQ(renderer.lastStats().movingCasters, 0) << c.mesh << " " << c.scale;
        EXPECT_TRUE(shaded()) << c.mesh << " " << c.scale << " standing still";
        scene->find("caster").setLocalPosition({0.05f, 15, 0});
        renderer.draw(*scene, 64, 64);
        EXPECT_EQ(renderer.lastStats().movingCasters, 1) << c.mesh << " " << c.scale;
        EXPECT_TRUE(shaded()) << c.mesh << " " << c.scale << " moving";
        renderer.sceneUnloading();
    }
    MeshLibrary::remove("test/up");
    MeshLibrary::remove("test/down");
}

namespace {

// A wall 2 m wide in 2.5 cm strips, red, cut into 0.5 m chunks; its distant copy green.
std::shared_ptr<MeshData> stripedWall(bool onlyDrawn) {
    auto wall = std::make_shared<MeshData>();
    auto distant = std::make_shared<MeshData>();
    auto quad = [](MeshData& m, float x0, float x1, Color c) {
        const auto b = std::uint32_t(m.positions.size());
        m.positions.insert(m.positions.end(), {{x0, -1, 0}, {x1, -1, 0}, {x1, 1, 0}, {x0, 1, 0}});
        m.colors.insert(m.colors.end(), 4, c);
        m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    };
    for (int i = 0; i < 80; ++i) quad(*wall, -1.0f + 0.025f * float(i), -0.975f + 0.025f * float(i), Color{1, 0, 0, 1});
    for (int i = 0; i < 4; ++i) quad(*distant, -1.0f + 0.5f * float(i), -0.5f + 0.5f * float(i), Color{0, 1, 0, 1});
    wall->chunkSize = 0.5f;
    wall->distant = distant;
    wall->distantDetail = 0.1f;
    wall->onlyDrawn = onlyDrawn;
    return wall;
}

std::vector<std::uint8_t> wholeView(int width, int height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

}  // namespace

TEST(SceneRenderer, MeshOnlyDrawnLetsGoOfItsArraysAndLooksTheSameUntilItIsGone) {
    Window window(true);
    SceneRenderer renderer;
    // Two objects share the mesh; seen from 5 m they are drawn from it, from 60 m from its
    // distant copy. Each distance is a scene of its own, loaded after the last one went,
    // as when a level is left and played again while its track is kept.
    auto sceneAt = [](const char* distance) {
        return SceneLoader::loadText(std::string(R"({"objects": [
  {"name": "cam", "position": [0, 0, -)") + distance + R"(], "components": [{"type": "Camera", "clearColor": [0, 0, 1, 1]}]},
  {"name": "left", "position": [-1.5, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "test/drawn", "material": "unlit"}]},
  {"name": "right", "position": [1.5, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "test/drawn", "material": "unlit"}]}
]})", "drawn.json", "drawn");
    };
    std::vector<std::uint8_t> kept[2];
    for (bool onlyDrawn : {false, true}) {
        auto wall = stripedWall(onlyDrawn);
        const MeshData& distant = *wall->distant;
        MeshLibrary::add("test/drawn", wall);
        for (int d = 0; d < 2; ++d) {
            auto scene = sceneAt(d == 0 ? "5" : "60");
            renderer.draw(*scene, 256, 256);
            EXPECT_EQ(renderer.lastStats().instances, 2) << onlyDrawn;
            EXPECT_EQ(renderer.lastStats().distantTriangles > 0, d == 1) << onlyDrawn;
            const auto view = wholeView(256, 256);
            if (!onlyDrawn) kept[d] = view;
            else EXPECT_TRUE(view == kept[d]) << "drawn from " << (d == 0 ? "near" : "far") << " after its arrays went";
            renderer.draw(*scene, 256, 256);
            EXPECT_TRUE(wholeView(256, 256) == view) << onlyDrawn;
            renderer.sceneUnloading();
        }
        const bool arraysGone = wall->positions.empty() && wall->colors.empty() && wall->indices.empty() &&
                                distant.positions.empty() && distant.colors.empty() && distant.indices.empty();
        EXPECT_EQ(arraysGone, onlyDrawn);
        EXPECT_EQ(wall->positions.capacity() == 0 && distant.indices.capacity() == 0, onlyDrawn);
        // Its buffers (and its copy's) stay past the scene only while the mesh lives.
        EXPECT_EQ(renderer.meshesOnGpu(), onlyDrawn ? 2u : 0u);
        MeshLibrary::remove("test/drawn");
        wall.reset();
        renderer.draw(*SceneLoader::loadText(R"({"objects": [{"name": "cam", "components": [{"type": "Camera"}]}]})",
                                             "empty.json", "empty"),
                      256, 256);
        EXPECT_EQ(renderer.meshesOnGpu(), 0u);
    }
}

namespace {

// Where a caster's shadow falls in a 256 x 256 view straight down on a white ground: the
// pixels darker than the lit ground, their count and their middle.
struct Shadow {
    std::vector<bool> shaded;
    int count = 0;
    Vec2 middle{0};
};

Shadow shadowIn(const std::vector<std::uint8_t>& view) {
    Shadow s;
    s.shaded.resize(256 * 256);
    const int lit = view[(3 * 256 + 3) * 4];
    for (int i = 0; i < 256 * 256; ++i) {
        if (view[std::size_t(i) * 4] + 20 >= lit) continue;
        s.shaded[std::size_t(i)] = true;
        ++s.count;
        s.middle += Vec2(float(i % 256), float(i / 256));
    }
    if (s.count) s.middle /= float(s.count);
    return s;
}

}  // namespace

// Round casters are drawn into the shadow maps from lighter copies, chosen by their size in
// the map's texels: their shadows stay where the full mesh's fall, as big, moving or still.
TEST(SceneRenderer, LighterCastersKeepTheirShadowsWhereTheFullMeshesCastThem) {
    Window window(true);
    SceneRenderer renderer;
    // The full meshes under names of their own are drawn as they are, whatever their size.
    for (const std::string name : {"sphere", "cylinder"}) {
        auto full = std::make_shared<MeshData>(*Primitives::meshOrNull(name));
        full->closed = true;
        MeshLibrary::add("test/full-" + name, full);
    }
    struct Case {
        const char* mesh;
        const char* scale;  // 0.4 m across: a tiny copy; 1.2 m: a coarse one
    };
    const Case cases[] = {{"sphere", "0.4"}, {"sphere", "1.2"}, {"cylinder", "0.4"}, {"cylinder", "1.2"}};
    for (const Case& c : cases) {
        Shadow shadows[2][2];  // [full, lighter][still, moving]
        for (int lighter = 0; lighter < 2; ++lighter) {
            const std::string mesh = lighter ? c.mesh : std::string("test/full-") + c.mesh;
            auto scene = SceneLoader::loadText(std::string(R"({"objects": [
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowDistance": 20}]},
  {"name": "cam", "position": [0, 3, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "ground", "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "castShadows": false}]},
  {"name": "caster", "position": [0.3, 5, 0.2], "scale": [)") + c.scale + ", " + c.scale + ", " + c.scale +
                                                   R"(], "components": [{"type": "MeshRenderer", "mesh": ")" + mesh + R"("}]}
]})", "lighter.json", "lighter");
            renderer.draw(*scene, 256, 256);
            EXPECT_EQ(renderer.lastStats().movingCasters, 0) << c.mesh;
            shadows[lighter][0] = shadowIn(wholeView(256, 256));
            scene->find("caster").setLocalPosition({0.3f, 5.001f, 0.2f});
            renderer.draw(*scene, 256, 256);
            EXPECT_EQ(renderer.lastStats().movingCasters, 1) << c.mesh;
            shadows[lighter][1] = shadowIn(wholeView(256, 256));
            renderer.sceneUnloading();
        }
        for (int moving = 0; moving < 2; ++moving) {
            const Shadow& full = shadows[0][moving];
            const Shadow& light = shadows[1][moving];
            const std::string what = std::string(c.mesh) + " " + c.scale + (moving ? " moving" : " still");
            ASSERT_GT(full.count, 300) << what;
            // Only the rim differs, where the outline has fewer sides: a few pixels along it.
            int differ = 0;
            for (std::size_t i = 0; i < full.shaded.size(); ++i) differ += full.shaded[i] != light.shaded[i];
            EXPECT_LT(differ, full.count / 8) << what;
            EXPECT_LT(glm::length(light.middle - full.middle), 0.5f) << what;
        }
    }
    MeshLibrary::remove("test/full-sphere");
    MeshLibrary::remove("test/full-cylinder");
}

// A round caster's copy in the shadow maps does not depend on the camera: coming near it,
// the view takes finer copies of it, the static map is not drawn again.
TEST(SceneRenderer, ComingNearARoundCasterDoesNotDrawTheStaticShadowsAgain) {
    Window window(true);
    SceneRenderer renderer;
    // Sun straight down; the camera looks down at a sphere 2 m across from 11 m, then from
    // 3 m: its radius on screen grows past 48 px, where the view takes the full sphere.
    auto scene = SceneLoader::loadText(R"({"objects": [
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowDistance": 20}]},
  {"name": "cam", "position": [1.5, 12, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "ground", "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "castShadows": false}]},
  {"name": "ball", "position": [0, 1, 0], "scale": [2, 2, 2], "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}
]})", "near.json", "near");
    renderer.draw(*scene, 256, 256);
    EXPECT_EQ(renderer.lastStats().staticShadowBuilds, 1);
    const std::int64_t far = renderer.lastStats().triangles;
    for (const float height : {9.0f, 6.0f, 4.0f}) {
        scene->find("cam").setLocalPosition({1.5f, height, 0});
        renderer.draw(*scene, 256, 256);
        EXPECT_EQ(renderer.lastStats().staticShadowBuilds, 1) << "from " << height << " m";
    }
    EXPECT_GT(renderer.lastStats().triangles, far);  // the view's copy did change
}

// Where overlapping objects of different meshes are drawn in the same order every run: in
// the scene's order, never in the order their meshes happen to lie in memory (the smoke's
// puffs, translucent spheres of several copies by size, once blended in another order now
// and then). Each case draws the same scene twice, its two meshes' places in memory swapped.
TEST(SceneRenderer, OverlapsAreDrawnInTheSceneOrderWhereverTheMeshesLie) {
    Window window(true);
    SceneRenderer renderer;
    auto quad = [] {
        auto m = std::make_shared<MeshData>();
        m->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        m->indices = {0, 1, 2, 0, 2, 3};
        return m;
    };
    struct Case {
        const char* what;
        const char* firstZ;
        const char* secondZ;
        const char* alpha;
    };
    const Case cases[] = {
        {"translucent, the first further", "1", "0", "0.5"},
        {"translucent, the first nearer", "0", "1", "0.5"},
        // Equally far: the depth test lets the one drawn last show.
        {"opaque, in one plane", "0", "0", "1"},
    };
    for (const Case& c : cases) {
        const std::string scene = std::string(R"({"objects": [
  {"name": "cam", "position": [0, 0, -4], "components": [{"type": "Camera", "clearColor": [0, 0, 0, 1]}]},
  {"name": "first", "position": [0, 0, )") + c.firstZ + R"(], "components": [{"type": "MeshRenderer",
   "mesh": "test/first", "material": "unlit", "castShadows": false, "color": [1, 0, 0, )" + c.alpha + R"(]}]},
  {"name": "second", "position": [0, 0, )" + c.secondZ + R"(], "components": [{"type": "MeshRenderer",
   "mesh": "test/second", "material": "unlit", "castShadows": false, "color": [0, 0, 1, )" + c.alpha + R"(]}]}
]})";
        auto low = quad(), high = quad();
        if (high.get() < low.get()) std::swap(low, high);
        std::array<std::uint8_t, 4> seen[2];
        for (int swapped = 0; swapped < 2; ++swapped) {
            MeshLibrary::add("test/first", swapped ? high : low);
            MeshLibrary::add("test/second", swapped ? low : high);
            auto s = SceneLoader::loadText(scene, "order.json", "order");
            renderer.draw(*s, 64, 64);
            EXPECT_EQ(renderer.lastStats().instances, 2) << c.what;
            seen[swapped] = pixel(32, 32);
            renderer.sceneUnloading();
        }
        EXPECT_EQ(seen[0], seen[1]) << c.what;
        // Both show where they overlap, or (in one plane) the second, drawn last.
        EXPECT_GT(seen[0][2], 100) << c.what;
        if (c.alpha[0] == '0') {
            EXPECT_GT(seen[0][0], 50) << c.what;
        }
    }
    MeshLibrary::remove("test/first");
    MeshLibrary::remove("test/second");
}

namespace {

// Two unit boxes 6 m apart in one mesh cut into 2 m chunks: a big caster drawn by chunks.
std::shared_ptr<MeshData> twoBlocks() {
    const auto box = Primitives::meshOrNull("box");
    auto m = std::make_shared<MeshData>();
    for (const float x : {-3.0f, 3.0f}) {
        const auto base = std::uint32_t(m->positions.size());
        for (const Vec3& p : box->positions) m->positions.push_back(p + Vec3(x, 0, 0));
        m->normals.insert(m->normals.end(), box->normals.begin(), box->normals.end());
        for (const std::uint32_t i : box->indices) m->indices.push_back(base + i);
    }
    m->chunkSize = 2;
    m->closed = true;
    return m;
}

}  // namespace

// The ground where no caster's box lies between it and the sun is drawn without shadow
// taps (near the camera square by square, from the plane's finer copy). A box under the
// ground, whose shadow falls on nothing in view, puts all of it under some caster's box:
// then every part is drawn with its taps, and the picture must be the same.
TEST(SceneRenderer, GroundOutsideEveryShadowLooksAsWithItsTaps) {
    Window window(true);
    SceneRenderer renderer;
    MeshLibrary::add("test/blocks", twoBlocks());
    struct Case {
        const char* what;
        const char* camera;  // height above the caster, looking straight down
        const char* caster;
        bool moving;
    };
    const Case cases[] = {
        {"a box standing, near", "9", R"({"name": "caster", "position": [6, 1.5, 6], "components": [{"type": "MeshRenderer", "mesh": "box"}]})", false},
        {"a box moving, near", "9", R"({"name": "caster", "position": [6, 1.5, 6], "components": [{"type": "MeshRenderer", "mesh": "box"}]})", true},
        {"a big mesh by its chunks", "11", R"({"name": "caster", "position": [6, 1.5, 6], "components": [{"type": "MeshRenderer", "mesh": "test/blocks"}]})", false},
        {"a box standing, far", "40", R"({"name": "caster", "position": [6, 3, 6], "scale": [4, 4, 4], "components": [{"type": "MeshRenderer", "mesh": "box"}]})", false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> views[2];
        SceneRenderer::Stats stats[2];
        for (int hidden = 0; hidden < 2; ++hidden) {
            auto scene = SceneLoader::loadText(std::string(R"({"objects": [
  {"name": "sun", "rotation": [60, 20, 0], "components": [{"type": "Light", "shadowDistance": 80}]},
  {"name": "cam", "position": [6, )") + c.camera + R"(, 6], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "ground", "scale": [200, 1, 200], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "castShadows": false}]},
  )" + c.caster + (hidden ? R"(,
  {"name": "under", "position": [0, -20, 0], "scale": [400, 1, 400], "components": [{"type": "MeshRenderer", "mesh": "box"}]})" : "") + R"(
]})", "in-sun.json", "in-sun");
            renderer.draw(*scene, 256, 256);
            if (c.moving) {
                scene->find("caster").setLocalPosition({6.2f, 1.5f, 6});
                renderer.draw(*scene, 256, 256);
                EXPECT_EQ(renderer.lastStats().movingCasters, 1) << c.what;
            }
            stats[hidden] = renderer.lastStats();
            views[hidden] = wholeView(256, 256);
            renderer.sceneUnloading();
        }
        EXPECT_GT(stats[0].sunlitTriangles, 0) << c.what;
        EXPECT_EQ(stats[1].sunlitTriangles, 0) << c.what;
        // The caster's shadow is there, soft edge and all, the same to the pixel.
        EXPECT_GT(shadowIn(views[0]).count, 200) << c.what;
        int differ = 0;
        for (std::size_t i = 0; i < views[0].size(); ++i) differ += std::abs(int(views[0][i]) - int(views[1][i])) > 1;
        EXPECT_EQ(differ, 0) << c.what;
    }
    MeshLibrary::remove("test/blocks");
}

// Near the camera a shadow's edge is soft: it ramps from shade to sun one way only, over
// several pixels, not in steps of the shadow map's texels.
TEST(SceneRenderer, NearShadowEdgesAreSoftAndEven) {
    Window window(true);
    SceneRenderer renderer;
    // Sun straight down, the camera 1 m over the ground; the box above it casts its
    // shadow's edge across the middle of the view.
    auto scene = SceneLoader::loadText(R"({"objects": [
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadowDistance": 20}]},
  {"name": "cam", "position": [0, 1, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "ground", "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [1, 1, 1, 1], "castShadows": false}]},
  {"name": "box", "position": [-2.003, 3, 0], "scale": [4, 0.5, 4], "components": [{"type": "MeshRenderer", "mesh": "box"}]}
]})", "edge.json", "edge");
    renderer.draw(*scene, 512, 512);
    ASSERT_EQ(renderer.lastStats().farTriangles, 0);
    const std::vector<std::uint8_t> view = wholeView(512, 512);
    std::vector<int> row(512);
    for (int x = 0; x < 512; ++x) row[std::size_t(x)] = view[std::size_t(256 * 512 + x) * 4];
    const int shade = *std::min_element(row.begin(), row.end()), sun = *std::max_element(row.begin(), row.end());
    ASSERT_GT(sun - shade, 60);
    int between = 0;
    for (int x = 1; x < 512; ++x) {
        // One way only, from shade to sun or back, never a step back.
        EXPECT_GE((row[std::size_t(x)] - row[std::size_t(x - 1)]) * (row.back() - row.front()), 0) << x;
        between += row[std::size_t(x)] > shade + 4 && row[std::size_t(x)] < sun - 4;
    }
    EXPECT_GE(between, 6);
}

// What is transparent is drawn from the farthest to the nearest, whatever meshes it takes:
// a small sphere and a big one take different copies (different batches), and the nearer
// one's colour shows over the other, whichever of them is nearer.
TEST(SceneRenderer, TransparentThingsBlendFromTheFarthestToTheNearest) {
    Window window(true);
    SceneRenderer renderer;
    struct Case {
        const char* smallAt;  // the small red sphere's z
        const char* bigAt;    // the big green one's
        bool redInFront;
    };
    const Case cases[] = {{"-6", "6", true}, {"8", "-2", false}};
    for (const Case& c : cases) {
        auto scene = SceneLoader::loadText(std::string(R"({"objects": [
  {"name": "cam", "position": [0, 0, -10], "components": [{"type": "Camera", "clearColor": [0, 0, 0, 1]}]},
  {"name": "small", "position": [0, 0, )") + c.smallAt + R"(], "scale": [0.6, 0.6, 0.6], "components": [{"type": "MeshRenderer", "mesh": "sphere", "material": "unlit", "color": [1, 0, 0, 0.6]}]},
  {"name": "big", "position": [0, 0, )" + c.bigAt + R"(], "scale": [6, 6, 6], "components": [{"type": "MeshRenderer", "mesh": "sphere", "material": "unlit", "color": [0, 1, 0, 0.6]}]}
]})", "blend.json", "blend");
        renderer.draw(*scene, 256, 256);
        const auto p = pixel(128, 128);
        EXPECT_EQ(p[0] > p[1], c.redInFront) << "red " << int(p[0]) << " green " << int(p[1]) << ", the small sphere at " << c.smallAt;
        renderer.sceneUnloading();
    }
}

namespace {

// Two rows of quads 0.8 m wide facing a camera 5 m away: the top row in eight colours, the
// bottom row white with normals leaning every way. `padding` tiny quads behind the camera
// come first, so that the rows' vertices are numbered after theirs.
struct LookQuads {
    static constexpr int kColumns = 8;
    std::vector<Color> colors{{0, 0, 0, 1},     {1, 1, 1, 1},       {1, 0, 0, 1},    {0, 1, 0, 1},
                              {0, 0, 1, 1},     {0.1f, 0.5f, 0.9f, 1}, {0.9f, 0.2f, 0.4f, 1}, {0.3f, 0.7f, 0.05f, 1}};
    // Each normal's height, then the angle around it (z towards the camera, never away).
    std::vector<std::pair<float, float>> normals{{-0.6f, 30}, {-0.6f, 120}, {0, 30},     {0, 120},
                                                 {0.6f, 30},  {0.6f, 120},  {0.95f, 30}, {0.95f, 120}};
    static float centreX(int column) { return -3.5f + float(column); }

    std::shared_ptr<MeshData> mesh(int padding) const {
        auto m = std::make_shared<MeshData>();
        auto quad = [&](Vec3 lo, float size, Vec3 normal, Color c) {
            const auto b = std::uint32_t(m->positions.size());
            m->positions.insert(m->positions.end(),
                                {lo, lo + Vec3(size, 0, 0), lo + Vec3(size, size, 0), lo + Vec3(0, size, 0)});
            m->normals.insert(m->normals.end(), 4, normal);
            m->colors.insert(m->colors.end(), 4, c);
            m->indices.insert(m->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        };
        for (int i = 0; i < padding / 4; ++i)
            quad({-400.0f + 800.0f * float(i) / float(padding / 4), 0, -50}, 0.01f, {0, 1, 0}, {1, 0, 1, 1});
        for (int k = 0; k < kColumns; ++k) {
            quad({centreX(k) - 0.4f, 0.3f, 0}, 0.8f, {0, 0, -1}, colors[std::size_t(k)]);
            const auto [y, degrees] = normals[std::size_t(k)];
            const float r = std::sqrt(1 - y * y), a = glm::radians(degrees);
            quad({centreX(k) - 0.4f, -1.1f, 0}, 0.8f, {r * std::cos(a), y, -r * std::sin(a)}, {1, 1, 1, 1});
        }
        return m;
    }
};

}  // namespace

TEST(SceneRenderer, PackedVerticesDrawTheirColoursAndNormals) {
    Window window(true);
    SceneRenderer renderer;
    const LookQuads quads;
    // Sun straight down and no shadows: a face's light depends on its normal's height only.
    auto sceneWith = [](const char* material) {
        return SceneLoader::loadText(std::string(R"({"objects": [
  {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "shadows": false, "intensity": 0.5,
    "color": [1, 1, 1, 1], "ambient": [0.4, 0.4, 0.4, 1], "groundColor": [0.2, 0.2, 0.2, 1]}]},
  {"name": "cam", "position": [0, 0, -5], "components": [{"type": "Camera", "clearColor": [0, 0, 1, 1]}]},
  {"name": "quads", "components": [{"type": "MeshRenderer", "mesh": "test/quads", "color": [1, 1, 1, 1],
    "material": ")") + material + R"("}]}
]})", "quads.json", "quads");
    };
    const int width = 256, height = 128;
    // Where a column's middle is on screen, a row up or down.
    auto at = [&](const std::vector<std::uint8_t>& view, int column, bool top) {
        const float halfHeight = 5 * std::tan(glm::radians(25.0f)), halfWidth = halfHeight * float(width) / float(height);
        const int x = int(float(width) * 0.5f * (1 + LookQuads::centreX(column) / halfWidth));
        const int y = int(float(height) * 0.5f * (1 + (top ? 0.7f : -0.7f) / halfHeight));
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return std::array<int, 3>{view[i], view[i + 1], view[i + 2]};
    };
    // Drawn whole in 16-bit indices, in chunks in 16-bit, in chunks past 65,535 vertices.
    for (int padding : {0, 20000, 70000}) {
        MeshLibrary::add("test/quads", quads.mesh(padding));
        auto unlit = sceneWith("unlit");
        renderer.draw(*unlit, width, height);
        const auto colours = wholeView(width, height);
        for (int k = 0; k < LookQuads::kColumns; ++k) {
            const Color& c = quads.colors[std::size_t(k)];
            const auto p = at(colours, k, true);
            const float want[3] = {c.r, c.g, c.b};
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(p[std::size_t(ch)], std::lround(want[ch] * 255), 1) << "padding " << padding << ", colour " << k;
        }
        renderer.sceneUnloading();
        auto lit = sceneWith("lit");
        renderer.draw(*lit, width, height);
        const auto shaded = wholeView(width, height);
        for (int k = 0; k < LookQuads::kColumns; k += 2) {
            const auto a = at(shaded, k, false), b = at(shaded, k + 1, false);
            // Grey, the same for both normals of a height, brighter the higher the normal.
            EXPECT_NEAR(a[0], a[2], 1) << "padding " << padding << ", normal " << k;
            EXPECT_NEAR(a[0], b[0], 1) << "padding " << padding << ", normals " << k << " and " << k + 1;
            if (k > 0) {
                EXPECT_GT(a[0], at(shaded, k - 2, false)[0] + 10) << "padding " << padding << ", normal " << k;
            }
        }
        renderer.sceneUnloading();
        MeshLibrary::remove("test/quads");
    }
}

TEST(SceneRenderer, WhatTheCoverHidesIsLeftClearAndTheRestDrawnAsBefore) {
    Window window(true);
    SceneRenderer renderer;
    auto scene = SceneLoader::loadText(R"({"objects": [
  {"name": "cam", "position": [0, 1, -5], "components": [{"type": "Camera", "clearColor": "#ff00ff"}]},
  {"name": "box", "position": [0, 1, 0], "scale": [3, 3, 3], "components": [{"type": "MeshRenderer", "mesh": "box", "color": "#e63946"}]}
]})",
                                       "cover.json", "cover");
    auto picture = [] {
        std::vector<std::uint8_t> rgba(64 * 64 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    renderer.draw(*scene, 64, 64);
    const std::vector<std::uint8_t> open = picture();
    // Columns 10..29 and rows 20..39 from the top (GL's rows 24..43), over the box and the sky,
    // and a box reaching off the view.
    renderer.hideNext({{10, 20, 30, 40}, {60, -5, 80, 3}});
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.lastStats().hiddenPixels, 20 * 20 + 4 * 3);
    const std::vector<std::uint8_t> covered = picture();
    int differ = 0, leftClear = 0, drawnBefore = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int row = 63 - y;
            const bool hidden = (x >= 10 && x < 30 && row >= 20 && row < 40) || (x >= 60 && row < 3);
            const std::uint8_t* a = &open[std::size_t((y * 64 + x) * 4)];
            const std::uint8_t* b = &covered[std::size_t((y * 64 + x) * 4)];
            if (!hidden) differ += std::memcmp(a, b, 4) != 0;
            else {
                leftClear += b[0] == 255 && b[1] == 0 && b[2] == 255;
                drawnBefore += !(a[0] == 255 && a[1] == 0 && a[2] == 255);
            }
        }
    EXPECT_EQ(differ, 0) << "pixels outside the cover drawn otherwise";
    EXPECT_EQ(leftClear, 20 * 20 + 4 * 3) << "pixels under the cover shaded";
    EXPECT_EQ(drawnBefore, 20 * 20 + 4 * 3) << "the view did not reach under the cover";
    // For one frame only.
    renderer.draw(*scene, 64, 64);
    EXPECT_EQ(renderer.lastStats().hiddenPixels, 0);
    EXPECT_EQ(picture(), open);
}
