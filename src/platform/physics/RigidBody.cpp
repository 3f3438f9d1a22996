/*
 * Carries a component's settings and game code's calls over to its Bullet body. While impl_ is
 * null there is no Bullet side: velocities read as zero, and writes reach at most the component's
 * fields or its object. Forces only pile up in impl_ for the next step, while velocities and
 * impulses act at once. Switching to or from kinematic or rail-guided takes a body out of Bullet's
 * world and puts it back, because Bullet sorts and filters bodies when they are added.
 */
#include "platform/physics/RigidBody.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace chuchu {

namespace {
// A body needs some mass: the solver divides by it.
constexpr float kLightestMass = 1e-3f;
}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (impl_ && impl_->world) impl_->world->removeBody(*this);
}

void RigidBody::initialize() {
    if (impl_) return;
    // A ray-only layer is a known name too, but a body may not use it, so it is refused like an
    // unknown one before the body joins.
    if (!collisionLayerFromName(layer) || *collisionLayerFromName(layer) == CollisionLayer::RayOnly)
        throw DataError("object \"" + object().path() + "\": key \"RigidBody.layer\": unknown layer \"" + layer +
                        "\" (cars, stops, scenery, ground)");
    mass = std::max(mass, kLightestMass);
    scene().service<PhysicsWorld>().addBody(*this);
}

void RigidBody::shutdown() {
    if (impl_ && impl_->world) impl_->world->removeBody(*this);
}

// A kinematic body takes the new mass into the field only, since its Bullet mass must stay 0;
// setKinematic(false) applies it later.
void RigidBody::setMass(float kg) {
    mass = std::max(kg, kLightestMass);
    if (!impl_ || kinematic) return;
    // localInertia is held per kilogram, so it is scaled by the mass.
    impl_->rb->setMassProps(mass, toBt(impl_->localInertia * mass));
    impl_->rb->updateInertiaTensor();
}

void RigidBody::setKinematic(bool k) {
    if (k == kinematic) return;
    kinematic = k;
    if (!impl_) return;
    btRigidBody* rb = impl_->rb;
    const bool wasIn = impl_->entry.inWorld;
    if (wasIn) impl_->world->bullet().removeRigidBody(rb);
    if (k) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0, btVector3(0, 0, 0));
    } else {
        rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(mass, toBt(impl_->localInertia * mass));
    }
    rb->updateInertiaTensor();
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet works out a kinematic body's velocity from the gap between this transform and the
    // current one; with both equal it is zero.
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    impl_->force = impl_->torque = Vec3(0);
    if (wasIn) {
        impl_->world->bullet().addRigidBody(rb, impl_->entry.group, impl_->entry.mask);
        // Adding a body gives it the Bullet world's gravity. It is zeroed again because our own
        // step formula already adds gravity.
        rb->setGravity(btVector3(0, 0, 0));
    }
    rb->activate(true);
}

bool RigidBody::awake() const { return impl_ && impl_->entry.inWorld && impl_->rb->isActive(); }

Vec3 RigidBody::velocity() const {
    if (!impl_ || kinematic) return Vec3(0);
    return toGlm(impl_->rb->getLinearVelocity());
}

void RigidBody::setVelocity(const Vec3& v) {
    if (!impl_ || kinematic) return;
    impl_->rb->setLinearVelocity(toBt(v));
    // A zero velocity does not wake a sleeper, so code that holds a body still lets it sleep.
    if (v != Vec3(0) && !impl_->rb->isActive()) impl_->rb->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    if (!impl_ || kinematic) return Vec3(0);
    return toGlm(impl_->rb->getAngularVelocity());
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!impl_ || kinematic) return;
    impl_->rb->setAngularVelocity(toBt(w));
    if (w != Vec3(0) && !impl_->rb->isActive()) impl_->rb->activate(true);
}

void RigidBody::addRelativeForce(const Vec3& localForce) {
    if (!impl_) return;
    // The force is turned by the rotation of this moment; turning the object before the step does
    // not turn it.
    impl_->force += object().rotation() * localForce;
}

void RigidBody::addForce(const Vec3& worldForce) {
    if (!impl_) return;
    impl_->force += worldForce;
}

void RigidBody::addForceAtPosition(const Vec3& worldForce, const Vec3& worldPoint) {
    if (!impl_) return;
    impl_->force += worldForce;
    // The lever arm runs from the object's position: 10 N along z applied 2 m along x gives a
    // torque of (0, -20, 0).
    impl_->torque += glm::cross(worldPoint - object().position(), worldForce);
}

void RigidBody::addRelativeImpulse(const Vec3& localImpulse) {
    if (!impl_ || kinematic || !impl_->entry.inWorld) return;
    // Impulse over mass: 6 N·s on 2 kg adds 3 m/s.
    const Vec3 dv = object().rotation() * localImpulse / mass;
    impl_->rb->setLinearVelocity(impl_->rb->getLinearVelocity() + toBt(dv));
    impl_->rb->activate(true);
}

bool RigidBody::inWorld() const { return impl_ && impl_->entry.inWorld; }

Vec3 RigidBody::bodyPosition() const {
    return impl_ ? toGlm(impl_->rb->getWorldTransform().getOrigin()) : object().position();
}

void RigidBody::setBodyPose(const Vec3& worldPosition, const Quat& worldRotation) {
    object().setWorldPoseSilently(worldPosition, worldRotation);
    if (!impl_) return;
    const btTransform t = toBt(worldPosition, glm::normalize(worldRotation));
    impl_->rb->setWorldTransform(t);
    impl_->rb->setInterpolationWorldTransform(t);
    if (impl_->entry.inWorld) impl_->world->bullet().updateSingleAabb(impl_->rb);
}

void RigidBody::setRailGuided(bool guided) {
    if (guided == railGuided_) return;
    railGuided_ = guided;
    if (!impl_) return;
    btRigidBody* rb = impl_->rb;
    rb->setAngularFactor(guided ? 0.0f : 1.0f);
    if (guided) rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setFriction(guided ? 0.0f : 0.5f);
    // Built afresh each time, so leaving the rails brings the ground back. A body outside the
    // world keeps the mask for when it joins.
    impl_->entry.mask = group::Solid | group::Trigger;
    if (guided) impl_->entry.mask &= ~group::Ground;
    if (impl_->entry.inWorld) {
        impl_->world->bullet().removeRigidBody(rb);
        impl_->world->bullet().addRigidBody(rb, impl_->entry.group, impl_->entry.mask);
        rb->setGravity(btVector3(0, 0, 0));
    }
    // A car that leaves its rails falls.
    rb->activate(true);
}

namespace {
const bool registered = registerComponent<RigidBody>("RigidBody", [](FieldTable<RigidBody>& f) {
    f.add("mass", &RigidBody::mass);
    f.add("drag", &RigidBody::drag);
    f.add("kinematic", &RigidBody::kinematic);
    f.add("useGravity", &RigidBody::useGravity);
    f.add("layer", &RigidBody::layer);
    f.add("restTime", &RigidBody::restTime);
});
}  // namespace

}  // namespace chuchu
