#pragma once
// A camera looking along its object's +z. The active camera is the first live one
// (object active in hierarchy, component enabled) in scene order.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace chuchu {

class Camera : public Component {
public:
    // Data fields: "fov" (vertical, degrees), "near", "far", "clearColor" (sky).
    float fov = 50.0f;
    float nearClip = 0.3f;
    float farClip = 800.0f;
    Color clearColor{0.55f, 0.78f, 0.98f, 1};
};

}  // namespace chuchu
