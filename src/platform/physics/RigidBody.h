#pragma once
// A rigid body on Bullet. Units: kg, m, s, N. Gravity is (0, -9.81, 0).
// Drag is ours, not Bullet's damping: each step v' = (v + (F/m + g)·dt)·max(0, 1 − drag·dt).
// Forces added between physics steps accumulate, are used by the next step, then cleared.
// A kinematic body stays exactly where it is and is not moved by contacts.
// A body that has rested for a second (or its shorter restTime) sleeps (see PhysicsWorld.h) until a moving
// body reaches it, game code pushes, places or turns it, or a static object under or
// beside it is switched off, on or moved.
// A body on an object that the rails know (a railed car) is kept on its track (platform/rail).

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace chuchu {

class RigidBody : public Component {
public:
    // Data fields (scene data: "mass", "drag", "kinematic", "useGravity", "layer", "restTime").
    float mass = 1.0f;
    float drag = 0.0f;
    bool kinematic = false;
    bool useGravity = true;
    // Seconds the body must rest before it falls asleep, at most the world's own
    // second: a figure that stands still as soon as it lands can sleep sooner.
    float restTime = 1.0f;
    // Collision layer: "cars", "stops", "scenery", "ground".
    std::string layer = "cars";

    RigidBody();
    ~RigidBody() override;

    void setMass(float kg);
    float getMass() const { return mass; }
    void setDrag(float d) { drag = d; }
    float getDrag() const { return drag; }
    void setKinematic(bool k);
    bool isKinematic() const { return kinematic; }

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;

    // Continuous force in the body's own axes (N), used by the next step.
    void addRelativeForce(const Vec3& localForce);
    // Continuous force in world axes (N).
    void addForce(const Vec3& worldForce);
    // Continuous force in world axes applied at a world point (also turns the body).
    void addForceAtPosition(const Vec3& worldForce, const Vec3& worldPoint);
    // Impulse in the body's own axes (N·s): changes the velocity at once.
    // A kinematic body ignores impulses and forces.
    void addRelativeImpulse(const Vec3& localImpulse);

    // For the engine and the rails (platform/rail): the body as the physics world holds it.
    bool inWorld() const;
    // In the world and not asleep: a sleeper keeps its pose and its zero velocity.
    bool awake() const;
    Vec3 bodyPosition() const;
    // Puts the body at a world pose and its object there silently (not a move by game code).
    void setBodyPose(const Vec3& worldPosition, const Quat& worldRotation);
    void setAngularVelocity(const Vec3& w);
    // A body guided by rails: contacts do not turn it, and it does not collide with
    // the ground layer (the track holds it up).
    void setRailGuided(bool guided);
    bool railGuided() const { return railGuided_; }

    void initialize() override;
    void shutdown() override;

    // Owned by the physics world.
    struct Impl;
    Impl* impl() const { return impl_; }

private:
    friend class PhysicsWorld;
    Impl* impl_ = nullptr;
    bool railGuided_ = false;
};

}  // namespace chuchu
