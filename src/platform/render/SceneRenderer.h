#pragma once
// Draws a scene's 3D view with OpenGL ES 3.0: the sun's shadow map, every mesh
// renderer in view, batched by mesh and material into instanced draws (one draw
// call per kind of mesh, however many cars share it), then the sky behind them.
// Shadows of what stands still are drawn once into a static map, and again only where
// that changes or its box moved on; each frame only what moves is drawn over a copy of it. Big meshes (a track) are cut into chunks
// so that what is off screen is not drawn, and far chunks come from a mesh's lighter
// distant copies where it has them (the further, the lighter). What is near takes four shadow taps a pixel, what is
// far one. Needs a current GL context; owned by the render module.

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

    // Draws into `framebuffer` (0: the window's) of width x height pixels.
    void draw(const Scene& scene, int width, int height, GLuint framebuffer = 0);

    // Whole pixels of the view, x0 <= x < x1 and y0 <= y < y1 counted from its top left.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // Where something opaque drawn over the next view (the user interface) will hide it:
    // nothing of the view is shaded there, and the clear colour stays. For the next draw only.
    void hideNext(std::vector<PixelBox> boxes) { hidden_ = std::move(boxes); }

    // The camera the view is drawn from: the first whose object is active in hierarchy.
    static const Camera* activeCameraOrNull(const Scene& scene);

    struct Stats {
        int drawCalls = 0;
        int instances = 0;
        // Triangles drawn into the view (not the shadow map), and those of them far
        // enough for one shadow tap.
        std::int64_t triangles = 0;
        std::int64_t farTriangles = 0;
        // Triangles drawn into the view where no shadow can fall: no shadow tap.
        std::int64_t sunlitTriangles = 0;
        // Triangles drawn from the distant copies of big meshes, the lightest of each
        // (counted in `triangles`), and from the copies between a mesh and its lightest.
        std::int64_t distantTriangles = 0;
        std::int64_t middleTriangles = 0;
        // Triangles sent into the shadow maps: the moving casters' every frame, the still
        // ones' when the static map is drawn again.
        std::int64_t shadowTriangles = 0;
        // Times the static shadow map has been drawn again since this renderer was made,
        // whole or only where it changed (its box moved, or a caster came, went, started or
        // stopped), and of them the times it was drawn whole.
        int staticShadowBuilds = 0;
        int wholeShadowBuilds = 0;
        // Objects whose shadow was drawn this frame as moving.
        int movingCasters = 0;
        // Pixels of the view hidden under its cover and not shaded (one under two of the
        // cover's boxes counts twice).
        std::int64_t hiddenPixels = 0;
    };
    const Stats& lastStats() const { return stats_; }
    // Frames a caster must stand still before its shadow joins the static map.
    static constexpr int kStillFrames = 30;
    // What is so far away that the soft edge of a shadow, drawn with four taps, would
    // be narrower than this on screen is drawn with one tap.
    static constexpr float kSoftEdgePixels = 2.0f;
    // A big mesh's chunks where its `distantDetail` would look smaller than this are
    // drawn from its distant copy; and so on down the copy's own copies.
    static constexpr float kDetailPixels = 2.5f;

    // The scene is going: the buffers of the meshes it built go with it (the shadow maps
    // stay, drawn again for the next scene). Primitives stay,
    // shared by every scene; a built mesh still wanted is uploaded again when drawn, and
    // one whose arrays were let go after its upload keeps its buffers until it is gone.
    void sceneUnloading();
    // Meshes with buffers on the GPU (tests).
    std::size_t meshesOnGpu() const { return meshes_.size(); }
    // Bytes of shadow maps held on the GPU (tests): none until a view with shadows is drawn.
    std::size_t shadowMapBytes() const {
        return (shadowTex_ ? std::size_t(shadowSize_) * std::size_t(shadowSize_) * 2 : 0) +
               std::size_t(underWidth_) * std::size_t(underHeight_) * 2;
    }

private:
    // A run of triangles of a big mesh, close together: drawn only when in view.
    struct Chunk {
        GLsizei first = 0, count = 0;
        Vec3 min{0}, max{0};
        std::uint64_t cell = 0;
        int distant = -1;  // the distant copy's chunk of the same cell
        int firstPart = 0, parts = 0;  // its boxes in `GpuMesh::parts` (none: its own box only)
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_INT;  // GL_UNSIGNED_SHORT when the vertices are few enough
        std::size_t indexBytes() const { return indexType == GL_UNSIGNED_SHORT ? 2 : 4; }
        Vec3 min{0}, max{0};  // bounds in the mesh's frame
        std::vector<Chunk> chunks;  // empty: drawn whole
        std::vector<std::pair<Vec3, Vec3>> parts;  // closer boxes of the chunks' triangles, min and max
        const MeshData* distant = nullptr;  // its distant copy, uploaded with it
        float distantDetail = 0;
        std::uint64_t version = 0;
        // The mesh the buffers hold: once nothing else keeps it, nothing can draw it again.
        std::weak_ptr<const MeshData> source;
        bool primitive = false;
        // The mesh's arrays were let go once these buffers held them: the buffers stay while it lives.
        bool onlyCopy = false;
        // A finer copy (the plane's), held here, and, per chunk, the copy's chunks within it.
        std::shared_ptr<const MeshData> finer;
        std::vector<std::vector<int>> finerOf;
        // The index buffer's contents, kept for a finer copy: its squares are drawn by lists.
        // Only in 16 bits: a copy with more vertices than those can number is not kept.
        std::vector<std::uint16_t> indices;
        // A big closed mesh's triangles' planes (unit normal, offset) and indices, in the index
        // buffer's order: in the view its chunks are drawn by lists of the triangles facing the
        // camera, as a software renderer culls the others only after their vertices are shaded
        // and they are set up.
        std::vector<Vec4> planes;
        std::vector<std::uint32_t> faceIndices;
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
        bool twoSided;  // meshes built by code are drawn from both sides, unless closed
        bool castShadows;
        bool far = false;  // drawn with one shadow tap
        bool sunlit = false;  // no shadow can fall on it: drawn with none
        auto operator<=>(const BatchKey&) const = default;
    };
    struct Batch {
        std::shared_ptr<const MeshData> mesh;
        std::vector<Instance> instances;
        std::size_t firstInstance = 0;
        // Small and near first: what stands in front hides the rest before it is shaded.
        float drawOrder = 0;
        // Where its first instance stands in the frame's walk of the scene: batches are
        // drawn in the scene's order, never in the order of their meshes' addresses.
        std::size_t firstItem = 0;
    };
    using Batches = std::map<BatchKey, Batch>;
    // A rectangle of shadow map texels, x0..x1 and y0..y1 (the ends excluded).
    struct Texels {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // One mesh renderer this frame.
    struct Item {
        BatchKey key;
        std::shared_ptr<const MeshData> mesh;
        Instance instance;
        Vec3 centre, extent;  // world bounding box
        bool still = true;
        bool chunked = false;  // near and far are told apart chunk by chunk
        std::shared_ptr<const MeshData> shadowMesh;  // drawn into the shadow maps
        bool inLight = false;  // a caster within the shadow maps' box
        Texels footprint{};  // the shadow map's texels it may cover, when in light
    };
    struct StillState {
        float model[16];
        int frames = 0;
        std::uint64_t seen = 0;
    };
    enum class Pass { Shadow, Opaque, Transparent };

    // A mesh is cut into chunks of `cellSize` metres when that is above 0 (its distant
    // copy: the cells of the mesh it stands for, `parent`, whose vertices it may share).
    // `keepIndices`: the chunks' indices stay on the processor side too.
    GpuMesh& upload(const std::shared_ptr<const MeshData>& mesh, bool primitive, float cellSize = 0,
                    const MeshData* parent = nullptr, bool keepIndices = false);
    void release(const std::function<bool(const GpuMesh&)>& unwanted);
    // Round primitives are drawn from lighter copies by their radius in pixels on screen,
    // and into the shadow maps by their radius in the maps' texels.
    void collect(const Scene& scene, const Vec3& camPos, float pixelsPerRadian, float shadowTexelsPerMetre);
    // The view's batches, the moving casters' and, for each rectangle of the static
    // shadow map to draw again, the still casters over it.
    void prepare(const Mat4& viewProj, const Vec3& camPos);
    // Decides what of the static map is drawn again this frame (`dirty_`): all of it when
    // `whole`, else the strips its box's move by (shiftX, shiftY) texels brought in, and
    // where a still caster came or went; true when that is so much that all of it is.
    bool markDirty(bool whole, int shiftX, int shiftY);
    // `whole`: the static map is cleared and drawn again; else its texels are moved by
    // the box's shift and only the rectangles in `dirty_` are drawn again.
    void shadowPass(const Mat4& lightViewProj, bool whole, int shiftX, int shiftY);
    // Moves the static map's texels as its box moved by (shiftX, shiftY) texels.
    void shiftStaticMap(int shiftX, int shiftY);
    // Big meshes are drawn only by their chunks within `viewProj` (the camera's, or the
    // light's in a shadow pass) when there is one.
    void drawBatches(Batches& batches, Pass pass, const Mat4* viewProj);
    // A shadow map of width x height texels, cleared, and its framebuffer.
    void makeShadowMap(GLuint& tex, GLuint& fbo, int width, int height);
    // Draws the boxes into the depth buffer at the near plane.
    void hideUnder(const std::vector<PixelBox>& boxes, int width, int height);
    void releaseShadowMaps();
    // The cells of the frame's shadow map grid under the casters' boxes seen from the sun.
    void markFootprints(const Mat4& lightViewProj);
    // The cells a box (`min`..`max` under `toLight`, to the light's clip space) covers seen
    // from the sun, grown by `grow` (the light's clip units); false when it is outside the shadow map.
    static bool footprintCells(const Mat4& toLight, const Vec3& min, const Vec3& max, float grow, int& x0, int& y0, int& x1,
                               int& y1);
    // Whether no shadow can fall anywhere on a world box: it lies under no caster's box
    // seen from the sun, or outside the shadow map, or the view has no shadows.
    bool inSun(const Vec3& centre, const Vec3& extent) const;
    // Adds the indices of a finer copy's `squares` in `viewProj`'s view under `model` to this frame's
    // lists, those where no shadow can fall to `finerOpen_`, the others to `finerShaded_`;
    // when none is in the open it adds nothing and says so.
    bool sortFiner(const GpuMesh& finer, const std::vector<int>& squares, const Mat4& model, const Mat4& viewProj);
    // Whether all of a world box is further than `distance` from the camera.
    bool beyond(const Vec3& centre, const Vec3& extent, float distance) const;

    // Lit with four shadow taps, with one, with none.
    GLuint litPrograms_[3] = {0, 0, 0};
    GLuint depthProgram_ = 0, skyProgram_ = 0, skyNoSunProgram_ = 0;
    GLuint instanceVbo_ = 0, skyVao_ = 0;
    // The boxes hidden under the next view's cover, drawn into its depth buffer at the near plane.
    std::vector<PixelBox> hidden_;
    GLuint hideProgram_ = 0, hideVao_ = 0, hideVbo_ = 0;
    std::vector<float> hideVertices_;
    // This frame's lists of a finer copy's squares to draw, and the buffer they and a big
    // mesh's lists of faces towards the camera go in.
    GLuint finerIbo_ = 0;
    std::vector<std::uint16_t> finerOpen_, finerShaded_;
    std::vector<std::uint32_t> facing_;
    // The shadow map (8 MiB) holds what stands still, with what moved last drawn over it;
    // the still shadows under what moved wait in the small map `under` to be put back.
    // Made when first drawn; they stay from one scene to the next.
    GLuint shadowTex_ = 0, shadowFbo_ = 0, underTex_ = 0, underFbo_ = 0;
    int underWidth_ = 0, underHeight_ = 0;
    int shadowSize_ = 2048;
    // This frame's camera and the distance from it beyond which one shadow tap does.
    Vec3 camPos_{0};
    float farFrom_ = 0;
    // The frame's light and, over its shadow map's grid, how many cells some caster's box
    // covers counted from the corner (summed both ways); `footprintCover_` is scratch.
    bool shadows_ = false;
    Mat4 lightViewProj_{1.0f};
    std::vector<int> footprints_, footprintCover_;
    float pixelsPerRadian_ = 1;
    // The static map's light box (light space, its middle on the texel corner
    // (shadowX_, shadowY_)) and what it was drawn from.
    Vec3 shadowCentre_{0};
    int shadowX_ = 0, shadowY_ = 0;
    Vec3 shadowToSun_{0};
    float shadowHalf_ = 0;
    bool staticValid_ = false;
    // What the static map holds: each still caster's key (mesh and place) and its
    // footprint, in the key's order; and this frame's rectangles of it to draw again.
    std::vector<std::pair<std::uint64_t, Texels>> staticCasters_;
    std::vector<Texels> dirty_;
    // Patches of the shadow map that moving casters drew over last frame (texels x0..x1,
    // y0..y1), each kept in `under` from its row `row`.
    struct Patch {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, row = 0;
    };
    std::vector<Patch> patches_;
    std::map<const MeshData*, GpuMesh> meshes_;
    std::vector<Item> items_;
    Batches batches_, movingBatches_;
    std::vector<Batches> dirtyBatches_;  // one for each of `dirty_`
    std::map<const void*, StillState> still_;
    std::uint64_t frameNumber_ = 0;
    int staticBuilds_ = 0, wholeBuilds_ = 0;
    std::set<std::string> unknownMeshes_;
    Stats stats_;
};

}  // namespace chuchu
