#pragma once
// Scene queries of the physics world.

#include "platform/math/Math.h"

#include <optional>
#include <string>

namespace chuchu {

class Scene;
class GameObject;

class Physics {
public:
    // Casts a ray from `origin` straight down (0, -1, 0) up to `maxLength` metres.
    // Returns the object that carries the nearest collider hit (track markers and
    // blade pieces included), or null on a miss. A shape that contains the start
    // point is not hit; trigger volumes and switched-off objects are not hit.
    // Objects moved by game code are found where they are now.
    static GameObject* raycastDownOrNull(Scene& scene, const Vec3& origin, float maxLength);
    // The name of that object, or nothing on a miss.
    static std::optional<std::string> raycastDownName(Scene& scene, const Vec3& origin, float maxLength);
};

}  // namespace chuchu
