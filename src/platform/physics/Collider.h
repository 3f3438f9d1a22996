#pragma once
// Collision shapes on scene objects. A collider belongs to the rigid body on its
// own object or on the nearest parent that has one (several colliders on an
// object and its children make one compound body); a collider with no body above
// it is static. Sizes are in the object's local units and follow its world scale.
//
// Scene data fields, common to all: "center" [x, y, z] (local offset),
// "isTrigger" (a volume that reports the cars entering it and stops nothing),
// "layer" (of a static collider: "ground" by default, "scenery", "stops",
// "cars", or "markers" for ray-only objects; a body's colliders take the body's layer).

#include "platform/math/Math.h"
#include "platform/physics/CollisionLayer.h"
#include "platform/scene/Component.h"

#include <string>

namespace chuchu {

class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    Vec3 center{0, 0, 0};
    bool isTrigger = false;
    std::string layer = "ground";

    explicit Collider(Shape shape) : shape_(shape) {}
    ~Collider() override;
    Shape shape() const { return shape_; }

    void initialize() override;
    void shutdown() override;

private:
    Shape shape_;
    bool registered_ = false;
};

// "size" [x, y, z]: full extents.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    BoxCollider() : Collider(Shape::Box) {}
};

// "radius".
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    SphereCollider() : Collider(Shape::Sphere) {}
};

// "radius", "height" (end to end, caps included), "axis" ("x", "y" or "z").
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    std::string axis = "y";
    CapsuleCollider() : Collider(Shape::Capsule) {}
};

// "mesh": a mesh of the mesh library (built by code, e.g. the track builder).
// Static only (on a body it is ignored with a log line). Rays hit its faces from
// the front only, so a ray that starts inside a closed mesh passes out of it.
class MeshCollider : public Collider {
public:
    std::string mesh;
    MeshCollider() : Collider(Shape::Mesh) {}
};

}  // namespace chuchu
