#pragma once
// Draws a scene's 3D view with OpenGL ES 3.0: the sun's shadow map, the sky and
// ground, then every mesh renderer, batched by mesh and material into instanced
// draws (one draw call per kind of mesh, however many cars and sleepers share it).
// Needs a current GL context; owned by the render module.

#include "platform/math/Math.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshLibrary.h"
#include "platform/scene/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace chuchu {

class Camera;
class Light;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the bound framebuffer of width x height pixels.
    void draw(const Scene& scene, int width, int height);

    // The camera the view is drawn from: the first whose object is active in hierarchy.
    static const Camera* activeCameraOrNull(const Scene& scene);

    struct Stats {
        int drawCalls = 0;
        int instances = 0;
    };
    const Stats& lastStats() const { return stats_; }

    // The scene is going: the buffers of the meshes it built go with it. Primitives stay,
    // shared by every scene; a built mesh still wanted is uploaded again when drawn.
    void sceneUnloading();
    // Meshes with buffers on the GPU (tests).
    std::size_t meshesOnGpu() const { return meshes_.size(); }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::uint64_t version = 0;
        // The mesh the buffers hold: once nothing else keeps it, nothing can draw it again.
        std::weak_ptr<const MeshData> source;
        bool primitive = false;
    };
    struct Instance {
        float model[16];
        float color[4];
    };
    struct BatchKey {
        const MeshData* mesh;
        int material;   // 0 lit, 1 unlit, 2 glow
        bool transparent;
        bool mirrored;  // negative scale turns the triangles inside out
        bool library;   // meshes built by code are drawn from both sides
        bool castShadows;
        auto operator<=>(const BatchKey&) const = default;
    };
    struct Batch {
        std::shared_ptr<const MeshData> mesh;
        std::vector<Instance> instances;
        std::size_t firstInstance = 0;
    };

    GpuMesh& upload(const std::shared_ptr<const MeshData>& mesh, bool primitive);
    void release(const std::function<bool(const GpuMesh&)>& unwanted);
    void collect(const Scene& scene);
    void drawBatches(bool shadowPass, bool transparentPass);

    GLuint litProgram_ = 0, depthProgram_ = 0, skyProgram_ = 0;
    GLuint instanceVbo_ = 0, skyVao_ = 0;
    GLuint shadowTex_ = 0, shadowFbo_ = 0;
    int shadowSize_ = 2048;
    std::map<const MeshData*, GpuMesh> meshes_;
    std::map<BatchKey, Batch> batches_;
    std::set<std::string> unknownMeshes_;
    Stats stats_;
};

}  // namespace chuchu
