#pragma once
// The physics world of one scene (a scene service): a Bullet world holding the
// scene's rigid bodies and colliders, stepped by the physics module once per
// fixed step of 0.02 s. One step, in order:
//   1. catch up with the scene: colliders added or removed, objects switched on or
//      off, objects moved by game code (a moved body is placed there; hooks hear it);
//   2. forces and drag: v' = (v + (F/m + g)·dt)·max(0, 1 − drag·dt), forces cleared;
//   3. hooks' beforeStep, one Bullet step, hooks' afterStep (the rails seat their cars);
//   4. poses written back to the objects;
//   5. contact-begin and trigger-enter calls to the live behaviours of the objects.
// A body that has been slower than 5 cm/s (a railed car: along its track) for a
// second (or its shorter restTime) falls asleep: Bullet does not move it or work out its contacts with static
// objects and other sleepers until a moving body comes near it (their boxes meet)
// or game code pushes, places, turns, frees or sets the speed of it, or a static
// object at it is switched on, off or moved. Two static objects are never paired. Everything runs on the main thread; the same scene and
// inputs give the same results bit for bit.

#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

#include <cstdint>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;

namespace chuchu {

class Collider;
class GameObject;
class RigidBody;
class PhysicsWorld;

// A subsystem that steers bodies around the Bullet step (the rails).
class PhysicsStepHook {
public:
    virtual ~PhysicsStepHook() = default;
    virtual void beforeStep(PhysicsWorld&, float /*dt*/) {}
    virtual void afterStep(PhysicsWorld&, float /*dt*/) {}
    // The body's object was placed by game code (position or rotation set), or the
    // body has just joined the world. `moved` is false when only the rotation changed.
    virtual void bodyPlaced(RigidBody&, bool /*moved*/) {}
    // The body is leaving the world for good (its component shuts down).
    virtual void bodyRemoved(RigidBody&) {}
};

class PhysicsWorld : public SceneService {
public:
    static constexpr float kGravity = 9.81f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Called by the components themselves (initialize / shutdown).
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    // Colliders must be regrouped into bodies before the next step or ray.
    void markDirty() { dirty_ = true; }

    // One fixed step (see above).
    void step(float dt);
    // Step 1 alone: brings the Bullet world up to date with the scene.
    void sync();

    // Nearest non-trigger collider hit by a ray from `origin` straight down, up to
    // `maxLength` metres; a shape that contains the start is not hit. Cost: a box
    // test per collider of the scene plus the triangles of a grid cell per mesh; the scene is
    // caught up with first only when something in it has changed.
    GameObject* raycastDownOrNull(const Vec3& origin, float maxLength);

    void addHook(PhysicsStepHook* hook);

    // Bodies in the order they joined.
    const std::vector<RigidBody*>& bodies() const { return bodies_; }
    std::uint64_t stepCount() const { return stepCount_; }
    btDiscreteDynamicsWorld& bullet();

    struct State;  // Bullet objects, in PhysicsInternal.h
    State& state() { return *state_; }

private:
    void rebuild();
    void syncEntries();
    void applyForcesAndDrag(float dt);
    void writeBack();
    void collectAndDispatchContacts();

    std::unique_ptr<State> state_;
    // The scene of the objects, and its change count when the world last caught up
    // with it: a ray needs no catching up while nothing has changed.
    Scene* scene_ = nullptr;
    std::uint64_t syncedAt_ = 0;
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<PhysicsStepHook*> hooks_;
    bool dirty_ = true;
    std::uint64_t stepCount_ = 0;
};

}  // namespace chuchu
