#pragma once
// Draws a primitive (or a mesh built by the rail layer) on its object, with a flat
// toy colour. The object's rendererEnabled() flag and active flags are honoured.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <string>

namespace chuchu {

class MeshRenderer : public Component {
public:
    // Data fields: "mesh" ("box", "cylinder", "cone", "sphere", "capsule", "plane", or a
    // named mesh registered by code), "color", "material" ("lit", "unlit", "glow"),
    // "castShadows".
    std::string mesh = "box";
    Color color{0.8f, 0.8f, 0.8f, 1};
    std::string material = "lit";
    bool castShadows = true;
};

}  // namespace chuchu
