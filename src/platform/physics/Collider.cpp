/*
 * Ties colliders to the scene's physics world and declares the data fields of each shape. A
 * collider checks its layer name and joins the world in initialize(), then leaves it in
 * shutdown(). The registered_ flag pairs the two, so repeating either call does nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace chuchu {

// The match is exact and case-sensitive: "Cars" gives nothing.
std::optional<CollisionLayer> collisionLayerFromName(const std::string& name) {
    if (name == "cars") return CollisionLayer::Cars;
    if (name == "stops") return CollisionLayer::Stops;
    if (name == "scenery") return CollisionLayer::Scenery;
    if (name == "ground") return CollisionLayer::Ground;
    if (name == "markers") return CollisionLayer::RayOnly;
    return std::nullopt;
}

Collider::~Collider() = default;

void Collider::initialize() {
    if (registered_) return;
    // Checked before joining the world, and also for a collider under a body, whose own layer name
    // is then not used.
    if (!collisionLayerFromName(layer))
        throw DataError("object \"" + object().path() + "\": key \"" + typeName() + ".layer\": unknown layer \"" +
                        layer + "\" (cars, stops, scenery, ground, markers)");
    scene().service<PhysicsWorld>().addCollider(*this);
    // Set only once the world has accepted the collider, so a throw above leaves nothing for
    // shutdown() to remove.
    registered_ = true;
}

void Collider::shutdown() {
    if (!registered_) return;
    // The world may be absent at this point; the flag is cleared either way.
    if (auto* world = scene().serviceOrNull<PhysicsWorld>()) world->removeCollider(*this);
    registered_ = false;
}

namespace {

template <class T> void commonFields(FieldTable<T>& f) {
    f.add("center", &T::center);
    f.add("isTrigger", &T::isTrigger);
    f.add("layer", &T::layer);
}

const bool registeredBox = registerComponent<BoxCollider>("BoxCollider", [](FieldTable<BoxCollider>& f) {
    commonFields(f);
    f.add("size", &BoxCollider::size);
});
const bool registeredSphere = registerComponent<SphereCollider>("SphereCollider", [](FieldTable<SphereCollider>& f) {
    commonFields(f);
    f.add("radius", &SphereCollider::radius);
});
const bool registeredCapsule =
    registerComponent<CapsuleCollider>("CapsuleCollider", [](FieldTable<CapsuleCollider>& f) {
        commonFields(f);
        f.add("radius", &CapsuleCollider::radius);
        f.add("height", &CapsuleCollider::height);
        // The letter is checked before it is assigned, so a bad value throws and leaves the axis
        // as it was.
        f.addCustom("axis", [](CapsuleCollider& c, const nlohmann::json& j) {
            const std::string a = field_read::string(j);
            if (a != "x" && a != "y" && a != "z") throw DataError("expected \"x\", \"y\" or \"z\"");
            c.axis = a;
        });
    });
const bool registeredMesh = registerComponent<MeshCollider>("MeshCollider", [](FieldTable<MeshCollider>& f) {
    commonFields(f);
    f.add("mesh", &MeshCollider::mesh);
});

}  // namespace

}  // namespace chuchu
