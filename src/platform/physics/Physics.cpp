/*
 * Passes downward ray queries to the scene's physics world; a scene without one answers like a
 * miss.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace chuchu {

GameObject* Physics::raycastDownOrNull(Scene& scene, const Vec3& origin, float maxLength) {
    PhysicsWorld* world = scene.serviceOrNull<PhysicsWorld>();
    return world ? world->raycastDownOrNull(origin, maxLength) : nullptr;
}

std::optional<std::string> Physics::raycastDownName(Scene& scene, const Vec3& origin, float maxLength) {
    // The name is returned as a copy, so it stays valid after the object is gone.
    if (GameObject* o = raycastDownOrNull(scene, origin, maxLength)) return o->name();
    return std::nullopt;
}

}  // namespace chuchu
