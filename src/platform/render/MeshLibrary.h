#pragma once
// Meshes built by code (the rails and sleepers of a track plan, ...), drawn by a
// MeshRenderer whose "mesh" field names them. Positions are in the object's
// local frame; each vertex has its own colour so one mesh can hold several parts.

#include "platform/math/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace chuchu {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;  // triangles
    // Bumped on every change so that a renderer re-uploads it.
    std::uint64_t version = 1;
    // Every triangle faces out of a closed solid, counter-clockwise seen from outside:
    // back faces can never be seen and are not drawn. Otherwise both sides are drawn.
    bool closed = false;
    // When above 0: cut into chunks of this size across (in the mesh's frame), each
    // drawn only when in view, however few triangles it has (a ground plane seen near
    // and far). Otherwise only big meshes are cut.
    float chunkSize = 0;
    // A lighter copy for far away: a big mesh's chunks where details of `distantDetail`
    // metres would be under a pixel or two on screen are drawn from it instead. The copy
    // may have a lighter copy of its own, for further away (a chain of levels of detail).
    std::shared_ptr<const MeshData> distant;
    float distantDetail = 0;
    // Set on a lighter copy that is some of its mesh's own triangles: it has indices only,
    // into the vertex arrays of the mesh whose `distant` it is, and is drawn from that
    // mesh's vertex buffer.
    bool sharesVertices = false;
    // Only ever drawn, by one renderer (a track's rails and sleepers): once its buffers
    // are on the GPU, its arrays and its distant copies' are let go (tens of megabytes
    // for a long track) and the buffers stay for as long as the mesh lives. Nothing
    // else may read them: a collider naming it would find no triangles.
    bool onlyDrawn = false;

    // Empties the vertex and index arrays and returns their memory.
    void releaseArrays();
};

class MeshLibrary {
public:
    // Adds or replaces a named mesh (the name must not be a primitive's).
    static void add(const std::string& name, std::shared_ptr<MeshData> mesh);
    static std::shared_ptr<const MeshData> findOrNull(const std::string& name);
    static void remove(const std::string& name);
    // Removes the named mesh if it is still `mesh` (not one added since under that name).
    static void removeIfSame(const std::string& name, const MeshData* mesh);
};

}  // namespace chuchu
