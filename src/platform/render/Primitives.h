#pragma once
// The primitive meshes a MeshRenderer can name. Each fits a 1 m cube centred on its
// object's origin, so the object's scale gives its size in metres:
//   "box" 1 x 1 x 1; "sphere" diameter 1; "cylinder" and "cone" diameter 1, height 1
//   along y (the cone's tip up); "capsule" diameter 1, height 1 along y (hemispherical
//   ends inside); "plane" 1 x 1 in x and z, facing up (+y).

#include "platform/render/MeshLibrary.h"

#include <memory>
#include <string>

namespace chuchu {

class Primitives {
public:
    // Shared, built on first use; null for a name that is not a primitive.
    static std::shared_ptr<const MeshData> meshOrNull(const std::string& name);
    // A lighter copy of a round primitive ("sphere", "capsule", "cylinder", "cone") for
    // when its radius is under kCoarseRadiusPixels (on screen, or in a shadow map's
    // texels): coarse, under kTinyRadiusPixels coarser still, and under kSpeckRadiusPixels
    // (a speck far away) the coarsest. Null when the primitive itself is needed, or has no
    // lighter copy (box, plane).
    static std::shared_ptr<const MeshData> lighterOrNull(const std::string& name, float radiusPixels);
    static constexpr float kCoarseRadiusPixels = 48.0f;
    static constexpr float kTinyRadiusPixels = 12.0f;
    static constexpr float kSpeckRadiusPixels = 4.0f;
    // The same primitive cut finer, for telling the parts of it a shadow can reach from
    // the rest: the plane's squares each cut into kFinerSquares x kFinerSquares, each of
    // them its own chunk. Null for the others. A new copy each call, only drawn: the
    // renderer that draws it keeps it, and its arrays go once it is on the GPU.
    static std::shared_ptr<MeshData> finerOrNull(const std::string& name);
    // Makes the plane's finer copy ahead, for the next finerOrNull("plane") to take (from
    // any thread: a worker at start, while the window opens).
    static void makeFinerAhead();
    static constexpr int kFinerSquares = 8;
};

}  // namespace chuchu
