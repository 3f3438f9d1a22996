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
    // A coarser copy of a round primitive ("sphere", "capsule") for when it is small on
    // screen; null for the others.
    static std::shared_ptr<const MeshData> coarseOrNull(const std::string& name);
};

}  // namespace chuchu
