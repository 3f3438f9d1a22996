// The 3D view's copies of meshes on the GPU: the built meshes of a scene go with it,
// the primitives every scene shares stay, and a mesh rebuilt or dropped while its
// scene runs leaves no buffers behind.
#include "platform/render/MeshLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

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
