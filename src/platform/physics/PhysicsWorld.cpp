#include "platform/physics/PhysicsWorld.h"

#include "platform/app/Log.h"
#include "platform/behaviour/Behaviour.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <map>

namespace chuchu {

namespace {

// Two bodies start touching when their closest points come within this distance
// and stop touching only once they are farther apart than the second one, so that
// a resting contact does not flicker between steps.
constexpr float kTouchBegin = 0.01f;
constexpr float kTouchKeep = 0.03f;
// Bullet's default margin is too thick for thin boxes (markers, blades).
constexpr float kBoxMargin = 0.04f;
// A body slower than this for kSleepAfter falls asleep (a sheep on the
// grass, a buffer stop, a parked wagon): it is not stepped, and its contacts with
// the ground and other sleepers are not worked out, until something wakes it (a
// moving body reaching it, a push or a placement by game code). Bullet's own
// thresholds (0.8 m/s) would stop a slowly rolling wagon.
constexpr float kSleepSpeed = 0.05f;
constexpr float kSleepSpin = 0.1f;
// How long a body must be that slow (Bullet's default is 2 s): a sheep that has
// landed is still within a second.
constexpr float kSleepAfter = 1.0f;

// A push smaller than this (m/s²) neither wakes a body nor keeps it awake; on a
// railed car only the push along its track counts, gravity's pull along a slope
// included.
constexpr float kWakeAcceleration = 1e-3f;
// A static object that appears, leaves or moves wakes the sleepers this near its box.
constexpr float kWakeReach = 0.05f;

Vec3 worldScaleOf(const GameObject& o) {
    const Mat4 m = o.localToWorld();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

using MeshCache = std::map<const Collider*, std::shared_ptr<const MeshShape>>;

std::unique_ptr<ChildShape> buildChild(Collider& c, const Vec3& rootPos, const Quat& rootRot, bool onBody,
                                       MeshCache& meshes) {
    auto child = std::make_unique<ChildShape>();
    child->collider = &c;
    child->kind = c.shape();
    GameObject& o = c.object();
    const Vec3 s = worldScaleOf(o);
    const Vec3 centreWorld = Vec3(o.localToWorld() * Vec4(c.center, 1.0f));
    const Quat inv = glm::inverse(rootRot);
    child->local = toBt(inv * (centreWorld - rootPos), glm::normalize(inv * o.rotation()));
    switch (c.shape()) {
    case Collider::Shape::Box: {
        const auto& box = static_cast<BoxCollider&>(c);
        child->halfExtents = glm::max(glm::abs(box.size * s) * 0.5f, Vec3(1e-4f));
        auto shape = std::make_unique<btBoxShape>(toBt(child->halfExtents));
        const float smallest = std::min({child->halfExtents.x, child->halfExtents.y, child->halfExtents.z});
        shape->setMargin(std::min(kBoxMargin, smallest * 0.5f));
        child->shape = std::move(shape);
        break;
    }
    case Collider::Shape::Sphere: {
        const auto& sphere = static_cast<SphereCollider&>(c);
        child->radius = std::max(std::abs(sphere.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
        child->shape = std::make_unique<btSphereShape>(child->radius);
        break;
    }
    case Collider::Shape::Capsule: {
        const auto& cap = static_cast<CapsuleCollider&>(c);
        child->axis = cap.axis == "x" ? 0 : cap.axis == "z" ? 2 : 1;
        const int a = child->axis;
        const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
        child->radius = std::max(std::abs(cap.radius) * across, 1e-4f);
        child->halfSegment = std::max(0.0f, std::abs(cap.height) * s[a] * 0.5f - child->radius);
        const float h = child->halfSegment * 2;
        if (a == 0) child->shape = std::make_unique<btCapsuleShapeX>(child->radius, h);
        else if (a == 2) child->shape = std::make_unique<btCapsuleShapeZ>(child->radius, h);
        else child->shape = std::make_unique<btCapsuleShape>(child->radius, h);
        break;
    }
    case Collider::Shape::Mesh: {
        const auto& mc = static_cast<MeshCollider&>(c);
        if (onBody) {
            Log::dataError("object \"" + o.path() + "\": MeshCollider on a rigid body is ignored (static only)");
            return nullptr;
        }
        auto mesh = MeshLibrary::findOrNull(mc.mesh);
        if (!mesh || mesh->indices.size() < 3) {
            Log::dataError("object \"" + o.path() + "\": key \"MeshCollider.mesh\": no mesh \"" + mc.mesh + "\"");
            return nullptr;
        }
        auto kept = meshes.find(&c);
        if (kept != meshes.end() && kept->second->meshName == mc.mesh && kept->second->source.get() == mesh.get() &&
            kept->second->scale == s) {
            child->mesh = kept->second;
            break;
        }
        auto made = std::make_shared<MeshShape>();
        made->meshName = mc.mesh;
        made->source = mesh;
        made->scale = s;
        for (const Vec3& p : mesh->positions) made->vertices.push_back(toBt(p * s));
        const std::size_t n = mesh->indices.size() / 3 * 3;
        for (std::size_t i = 0; i < n; ++i) {
            if (mesh->indices[i] >= mesh->positions.size()) {
                Log::dataError("object \"" + o.path() + "\": mesh \"" + mc.mesh + "\" has a bad index");
                return nullptr;
            }
            made->indices.push_back(int(mesh->indices[i]));
        }
        made->meshArray = std::make_unique<btTriangleIndexVertexArray>(
            int(n / 3), made->indices.data(), int(3 * sizeof(int)), int(made->vertices.size()),
            reinterpret_cast<btScalar*>(made->vertices.data()), int(sizeof(btVector3)));
        // The box of the corners the triangles use, as Bullet would find it (six
        // passes over every triangle) if not given it.
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (int i : made->indices) {
            lo.setMin(made->vertices[std::size_t(i)]);
            hi.setMax(made->vertices[std::size_t(i)]);
        }
        const btVector3 noMargin(0, 0, 0);  // a concave shape's, added as Bullet adds it
        made->meshArray->setPremadeAabb(lo - noMargin, hi + noMargin);
        buildDownRayGrid(*made);
        made->shape = std::make_unique<GridMeshShape>(made->meshArray.get(), *made);
        meshes[&c] = made;
        child->mesh = std::move(made);
        break;
    }
    }
    return child;
}

void buildShape(Entry& e, MeshCache& meshes) {
    e.children.clear();
    e.memberActive.clear();
    e.memberPose.clear();
    e.compound = std::make_unique<btCompoundShape>(false);
    const Vec3 rootPos = e.root->position();
    const Quat rootRot = e.root->rotation();
    for (Collider* c : e.members) {
        const bool active = c->object().activeInHierarchy();
        e.memberActive.push_back(active);
        e.memberPose.push_back(poseKeyOf(c->object()) - poseKeyOf(*e.root));
        // A collider on the entry's own object keeps its shape while switched off:
        // whether the entry is in the world follows that object's active flag, so
        // switching it on again (a blade piece) needs no rebuild.
        if (!active && &c->object() != e.root) continue;
        auto child = buildChild(*c, rootPos, rootRot, e.kind == Entry::Kind::Body, meshes);
        if (!child) continue;
        e.compound->addChildShape(child->local, child->bullet());
        e.children.push_back(std::move(child));
    }
}

// Two static objects never push each other, and no one hears of their touching:
// Bullet need not work out their contacts (the ballast mesh against the ground, a
// fence against the ground, a tree against the ballast) every step.
struct NoStaticPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !(a->isStaticObject() && b->isStaticObject());
    }
};

int staticGroupOf(const Entry& e) {
    const auto layer = collisionLayerFromName(e.members.front()->layer);
    return groupOf(layer ? *layer : CollisionLayer::Ground);
}

void callContact(GameObject& self, GameObject& other, bool trigger) {
    std::vector<Behaviour*> list;
    for (const auto& c : self.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
    for (Behaviour* b : list) {
        if (!b->isLive()) continue;
        if (trigger) b->onTriggerEnter(other);
        else b->onContactBegin(other);
    }
}

}  // namespace

int groupOf(CollisionLayer layer) {
    switch (layer) {
    case CollisionLayer::Cars: return group::Cars;
    case CollisionLayer::Stops: return group::Stops;
    case CollisionLayer::Scenery: return group::Scenery;
    case CollisionLayer::Ground: return group::Ground;
    case CollisionLayer::RayOnly: return group::RayOnly;
    }
    return group::Ground;
}

std::uint64_t poseKeyOf(const GameObject& o) {
    std::uint64_t key = 0;
    for (const GameObject* p = &o; p; p = p->parent()) key += p->transformVersion();
    return key;
}

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<State>()) {
    State& s = *state_;
    // Bullet's pools are made for 4,096 touching pairs and written through at once
    // (4.4 MB); a level has well under a hundred, and a pool that runs out takes from the heap.
    constexpr int kPooledPairs = 256;
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
    s.config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    s.dispatcher = std::make_unique<btCollisionDispatcher>(s.config.get());
    s.broadphase = std::make_unique<btDbvtBroadphase>();
    s.pairFilter = std::make_unique<NoStaticPairs>();
    s.broadphase->getOverlappingPairCache()->setOverlapFilterCallback(s.pairFilter.get());
    s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s.world = std::make_unique<btDiscreteDynamicsWorld>(s.dispatcher.get(), s.broadphase.get(), s.solver.get(),
                                                        s.config.get());
    // Gravity and drag are integrated by us (see step()).
    s.world->setGravity(btVector3(0, 0, 0));
    // Only awake objects' boxes are brought up to date each step; whatever we
    // place ourselves (statics, sleepers, triggers) is updated where it is placed.
    s.world->setForceUpdateAllAabbs(false);
    // Bullet keeps this one for the whole program; every world here uses the same.
    gDeactivationTime = kSleepAfter;
}

PhysicsWorld::~PhysicsWorld() {
    State& s = *state_;
    for (auto& e : s.entries)
        if (e->inWorld && e->object && e->object->getBroadphaseHandle()) s.world->removeCollisionObject(e->object.get());
    s.entries.clear();
    for (RigidBody* b : bodies_) {
        RigidBody::Impl* impl = b->impl_;
        if (impl->entry.inWorld) s.world->removeRigidBody(impl->rb);
        delete impl;
        b->impl_ = nullptr;
    }
    bodies_.clear();
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return *state_->world; }

void PhysicsWorld::addHook(PhysicsStepHook* hook) {
    if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) hooks_.push_back(hook);
}

void PhysicsWorld::addBody(RigidBody& body) {
    auto* impl = new RigidBody::Impl;
    impl->world = this;
    impl->emptyShape = std::make_unique<btEmptyShape>();
    impl->entry.kind = Entry::Kind::Body;
    impl->entry.root = &body.object();
    impl->entry.body = &body;
    const auto layer = collisionLayerFromName(body.layer);
    impl->entry.group = groupOf(layer ? *layer : CollisionLayer::Cars);
    impl->entry.mask = group::Solid | group::Trigger;
    if (body.railGuided()) impl->entry.mask &= ~group::Ground;

    btRigidBody::btRigidBodyConstructionInfo info(body.mass, nullptr, impl->emptyShape.get(),
                                                  toBt(impl->localInertia * body.mass));
    info.m_linearDamping = 0;
    // A tumbling free body settles a little; linear motion keeps our drag only.
    info.m_angularDamping = 0.05f;
    info.m_friction = body.railGuided() ? 0.0f : 0.5f;
    info.m_restitution = 0;
    info.m_startWorldTransform = toBt(body.object().position(), body.object().rotation());
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setSleepingThresholds(kSleepSpeed, kSleepSpin);
    rb->setUserPointer(&impl->entry);
    rb->setAngularFactor(body.railGuided() ? 0.0f : 1.0f);
    if (body.kinematic) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->updateInertiaTensor();
    }
    impl->rb = rb.get();
    impl->entry.object = std::move(rb);
    body.impl_ = impl;
    bodies_.push_back(&body);
    scene_ = &body.object().scene();
    dirty_ = true;
}

void PhysicsWorld::removeBody(RigidBody& body) {
    RigidBody::Impl* impl = body.impl_;
    if (!impl) return;
    for (PhysicsStepHook* h : std::vector<PhysicsStepHook*>(hooks_)) h->bodyRemoved(body);
    if (impl->entry.inWorld) state_->world->removeRigidBody(impl->rb);
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
    delete impl;
    body.impl_ = nullptr;
    dirty_ = true;
}

void PhysicsWorld::addCollider(Collider& collider) {
    colliders_.push_back(&collider);
    scene_ = &collider.object().scene();
    dirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& collider) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
    state_->meshes.erase(&collider);
    dirty_ = true;
}

void PhysicsWorld::rebuild() {
    State& s = *state_;
    dirty_ = false;
    for (auto& e : s.entries)
        if (e->inWorld && e->object && e->object->getBroadphaseHandle()) s.world->removeCollisionObject(e->object.get());
    s.entries.clear();
    for (RigidBody* b : bodies_) b->impl_->entry.members.clear();

    std::map<const GameObject*, Entry*> statics, triggers;
    auto entryFor = [&](std::map<const GameObject*, Entry*>& map, GameObject* root, Entry::Kind kind,
                        RigidBody* body) {
        Entry*& e = map[root];
        if (!e) {
            s.entries.push_back(std::make_unique<Entry>());
            e = s.entries.back().get();
            e->kind = kind;
            e->root = root;
            e->body = body;
        }
        return e;
    };
    for (Collider* c : colliders_) {
        RigidBody* owner = nullptr;
        for (GameObject* p = &c->object(); p && !owner; p = p->parent())
            for (const auto& comp : p->components())
                if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->impl()) {
                    owner = rb;
                    break;
                }
        if (c->isTrigger) entryFor(triggers, owner ? &owner->object() : &c->object(), Entry::Kind::Trigger, owner)->members.push_back(c);
        else if (owner) owner->impl_->entry.members.push_back(c);
        else entryFor(statics, &c->object(), Entry::Kind::Static, nullptr)->members.push_back(c);
    }

    for (RigidBody* b : bodies_) {
        RigidBody::Impl& impl = *b->impl_;
        Entry& e = impl.entry;
        // Out of the world before its old shape goes: Bullet's pair cache still points at it.
        const bool wasIn = e.inWorld;
        if (wasIn) s.world->removeRigidBody(impl.rb);
        impl.rb->setCollisionShape(impl.emptyShape.get());
        buildShape(e, s.meshes);
        if (e.children.empty()) {
            impl.rb->setCollisionShape(impl.emptyShape.get());
            impl.localInertia = Vec3(1);
        } else {
            impl.rb->setCollisionShape(e.compound.get());
            btVector3 inertia(1, 1, 1);
            e.compound->calculateLocalInertia(1.0f, inertia);
            impl.localInertia = toGlm(inertia);
        }
        if (!b->kinematic) {
            impl.rb->setMassProps(b->mass, toBt(impl.localInertia * b->mass));
            impl.rb->updateInertiaTensor();
        }
        if (wasIn) {
            s.world->addRigidBody(impl.rb, e.group, e.mask);
            impl.rb->setGravity(btVector3(0, 0, 0));
            impl.rb->activate(true);  // its shape changed
        }
    }
    for (auto& e : s.entries) {
        buildShape(*e, s.meshes);
        e->object = std::make_unique<btCollisionObject>();
        const bool plain = e->children.size() == 1;
        e->shapeLocal = plain ? e->children.front()->local : btTransform::getIdentity();
        e->object->setCollisionShape(plain ? e->children.front()->bullet() : e->compound.get());
        e->object->setUserPointer(e.get());
        e->inWorld = false;
        e->poseKey = 0;
        if (e->kind == Entry::Kind::Trigger) {
            e->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Only the cars set triggers off: a sheep's volume is not entered by its
            // own body, the other sheep or the scenery around it.
            e->group = group::Trigger;
            e->mask = group::Cars;
        } else {
            e->group = staticGroupOf(*e);
            e->mask = e->group == group::RayOnly ? 0 : group::Solid | group::Trigger;
            // Never awake: a sleeping body resting on it is left alone (triggers stay
            // awake, so that a parked car is still seen in one).
            e->object->setActivationState(ISLAND_SLEEPING);
        }
    }
}

void PhysicsWorld::syncEntries() {
    State& s = *state_;
    // Read before catching up: whatever a hook changes on the way is caught up with by the next ray.
    syncedAt_ = scene_ ? scene_->changeCount() : 0;
    auto membersChanged = [](const Entry& e) {
        const std::uint64_t rootKey = poseKeyOf(*e.root);
        for (std::size_t i = 0; i < e.members.size(); ++i) {
            const GameObject& o = e.members[i]->object();
            if (&o == e.root) continue;  // its shape is kept (see buildShape)
            if (bool(e.memberActive[i]) != o.activeInHierarchy()) return true;
            if (poseKeyOf(o) - rootKey != e.memberPose[i]) return true;
        }
        return false;
    };
    if (!dirty_) {
        for (RigidBody* b : bodies_)
            if (membersChanged(b->impl_->entry)) dirty_ = true;
        for (auto& e : s.entries)
            if (!dirty_ && e->kind == Entry::Kind::Trigger && e->body && membersChanged(*e)) dirty_ = true;
    }
    if (dirty_) rebuild();

    for (RigidBody* b : std::vector<RigidBody*>(bodies_)) {
        if (!b->impl_) continue;
        RigidBody::Impl& impl = *b->impl_;
        Entry& e = impl.entry;
        GameObject& o = *e.root;
        const bool want = o.activeInHierarchy() && !o.destroyPending();
        if (want != e.inWorld) {
            if (want) {
                s.world->addRigidBody(impl.rb, e.group, e.mask);
                impl.rb->setGravity(btVector3(0, 0, 0));
                impl.rb->activate(true);
            } else {
                s.world->removeRigidBody(impl.rb);
            }
            e.inWorld = want;
        }
        const std::uint64_t key = poseKeyOf(o);
        if (key != e.poseKey) {
            const bool first = e.poseKey == 0;
            e.poseKey = key;
            const Vec3 p = o.position();
            const Quat q = o.rotation();
            const bool moved = first || glm::length(p - b->bodyPosition()) > 1e-5f;
            const btTransform t = toBt(p, q);
            impl.rb->setWorldTransform(t);
            impl.rb->setInterpolationWorldTransform(t);
            impl.rb->activate(true);
            if (b->kinematic) {
                impl.rb->setLinearVelocity(btVector3(0, 0, 0));
                impl.rb->setAngularVelocity(btVector3(0, 0, 0));
            }
            if (e.inWorld) s.world->updateSingleAabb(impl.rb);
            for (PhysicsStepHook* h : std::vector<PhysicsStepHook*>(hooks_)) h->bodyPlaced(*b, moved);
        }
    }

    // A sleeper does not notice a static object appearing, leaving or moving (neither
    // is awake): the bodies whose boxes meet the static one's are woken, where it was
    // and where it is.
    auto wakeAround = [&](const btCollisionObject& object) {
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        const btVector3 slack(kWakeReach, kWakeReach, kWakeReach);
        for (RigidBody* b : bodies_) {
            btRigidBody& rb = *b->impl_->rb;
            if (!b->impl_->entry.inWorld || rb.isActive()) continue;
            btVector3 bodyLo, bodyHi;
            rb.getAabb(bodyLo, bodyHi);
            if (TestAabbAgainstAabb2(lo - slack, hi + slack, bodyLo, bodyHi)) rb.activate(true);
        }
    };
    for (auto& ep : s.entries) {
        Entry& e = *ep;
        GameObject& o = *e.root;
        const bool want = !e.children.empty() && o.activeInHierarchy() && !o.destroyPending() &&
                          (!e.body || e.body->inWorld());
        const bool inBullet = e.group != group::RayOnly;
        // Not on the first placement after a rebuild: every body is awake then.
        auto wakes = [&] { return inBullet && e.kind == Entry::Kind::Static && e.poseKey != 0; };
        const bool placed = want != e.inWorld;
        if (placed) {
            if (inBullet) {
                if (want) {
                    s.world->addCollisionObject(e.object.get(), e.group, e.mask);
                } else {
                    if (wakes()) wakeAround(*e.object);
                    s.world->removeCollisionObject(e.object.get());
                }
            }
            e.inWorld = want;
            if (want && wakes()) wakeAround(*e.object);
        }
        if (e.body) {
            // A trigger on a body rides with it.
            const btTransform& t = e.body->impl_->rb->getWorldTransform();
            if (t == e.rootPose && !placed) continue;
            e.rootPose = t;
            e.object->setWorldTransform(e.rootPose * e.shapeLocal);
            if (e.inWorld) s.world->updateSingleAabb(e.object.get());
            continue;
        }
        const std::uint64_t key = poseKeyOf(o);
        if (key != e.poseKey) {
            const bool moved = wakes() && e.inWorld;
            if (moved) wakeAround(*e.object);
            e.poseKey = key;
            e.rayBoxKnown = false;
            e.rootPose = toBt(o.position(), o.rotation());
            e.object->setWorldTransform(e.rootPose * e.shapeLocal);
            if (e.inWorld && inBullet) s.world->updateSingleAabb(e.object.get());
            if (moved) wakeAround(*e.object);
        }
    }
}

void PhysicsWorld::sync() { syncEntries(); }

void PhysicsWorld::applyForcesAndDrag(float dt) {
    const Vec3 gravity(0, -kGravity, 0);
    for (RigidBody* b : bodies_) {
        RigidBody::Impl& impl = *b->impl_;
        const Vec3 force = impl.force;
        const Vec3 torque = impl.torque;
        impl.force = impl.torque = Vec3(0);
        if (b->kinematic || !impl.entry.inWorld) continue;
        btRigidBody& rb = *impl.rb;
        // What pushes the body, beyond what holds it up: on rails, everything
        // along the track; off them, game code's push (gravity is borne by what
        // the body rests on, and a fall starts awake).
        const Vec3 pull = force / b->mass + (b->useGravity ? gravity : Vec3(0));
        float push;
        if (b->railGuided()) {
            const Vec3 along = toGlm(rb.getWorldTransform().getBasis().getColumn(2));
            push = std::abs(glm::dot(pull, along));
            // Bullet judges rest by the speed after its step, before the rails take
            // away what the step added across the track: that part is not motion.
            const float across = glm::length(pull - along * glm::dot(pull, along)) * dt;
            rb.setSleepingThresholds(std::sqrt(kSleepSpeed * kSleepSpeed + across * across), kSleepSpin);
        } else {
            push = glm::length(force) / b->mass;
            rb.setSleepingThresholds(kSleepSpeed, kSleepSpin);
        }
        if (push > kWakeAcceleration || torque != Vec3(0)) rb.activate(true);
        else if (!rb.isActive()) continue;
        // Bullet puts a body to sleep once it has rested longer than kSleepAfter (its
        // rest counted after the step): a body with a shorter rest time that is still
        // at rest after this step has rested long enough.
        if (b->restTime < kSleepAfter && rb.getDeactivationTime() + dt > b->restTime)
            rb.setDeactivationTime(kSleepAfter);
        Vec3 v = toGlm(rb.getLinearVelocity());
        v += pull * dt;
        v *= std::max(0.0f, 1.0f - b->drag * dt);
        rb.setLinearVelocity(toBt(v));
        if (torque != Vec3(0) && !b->railGuided())
            rb.setAngularVelocity(rb.getAngularVelocity() + rb.getInvInertiaTensorWorld() * toBt(torque) * dt);
    }
}

void PhysicsWorld::writeBack() {
    for (RigidBody* b : bodies_) {
        RigidBody::Impl& impl = *b->impl_;
        // A sleeper did not move in this step (Bullet puts a body to sleep before moving it).
        if (b->kinematic || !impl.entry.inWorld || !impl.rb->isActive()) continue;
        const btTransform& t = impl.rb->getWorldTransform();
        impl.entry.root->setWorldPoseSilently(toGlm(t.getOrigin()), toGlm(t.getRotation()));
    }
    for (auto& e : state_->entries)
        if (e->body && e->body->impl_ && !(e->body->impl_->rb->getWorldTransform() == e->rootPose)) {
            e->rootPose = e->body->impl_->rb->getWorldTransform();
            e->object->setWorldTransform(e->rootPose * e->shapeLocal);
            if (e->inWorld) state_->world->updateSingleAabb(e->object.get());
        }
}

void PhysicsWorld::step(float dt) {
    syncEntries();
    applyForcesAndDrag(dt);
    for (PhysicsStepHook* h : std::vector<PhysicsStepHook*>(hooks_)) h->beforeStep(*this, dt);
    state_->world->stepSimulation(dt, 0, dt);
    for (PhysicsStepHook* h : std::vector<PhysicsStepHook*>(hooks_)) h->afterStep(*this, dt);
    writeBack();
    ++stepCount_;
    collectAndDispatchContacts();
}

void PhysicsWorld::collectAndDispatchContacts() {
    State& s = *state_;
    struct Seen {
        State::Pair pair;
        float distance;
        const Entry* first;   // the trigger, for trigger pairs
        const Entry* second;  // the body entering it
    };
    std::vector<Seen> seen;
    std::map<State::Pair, std::size_t> index;
    const int n = s.dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = s.dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const auto* a = static_cast<const Entry*>(m->getBody0()->getUserPointer());
        const auto* b = static_cast<const Entry*>(m->getBody1()->getUserPointer());
        if (!a || !b || a->root == b->root) continue;
        const bool trigger = a->kind == Entry::Kind::Trigger || b->kind == Entry::Kind::Trigger;
        if (trigger) {
            if (b->kind == Entry::Kind::Trigger) std::swap(a, b);
            if (b->kind != Entry::Kind::Body) continue;  // only bodies enter triggers
        } else if (a->kind != Entry::Kind::Body && b->kind != Entry::Kind::Body) {
            continue;
        }
        float d = m->getContactPoint(0).getDistance();
        for (int k = 1; k < m->getNumContacts(); ++k) d = std::min(d, m->getContactPoint(k).getDistance());
        const std::uint64_t ia = a->root->id(), ib = b->root->id();
        const State::Pair key{std::min(ia, ib), std::max(ia, ib), trigger};
        auto it = index.find(key);
        if (it == index.end()) {
            index.emplace(key, seen.size());
            seen.push_back({key, d, a, b});
        } else {
            seen[it->second].distance = std::min(seen[it->second].distance, d);
        }
    }

    // A touching is remembered whatever the bodies are, but only reported when one
    // of them moves freely: a car frozen on the track does not "touch" the ground
    // again each time it is released.
    auto moving = [](const Entry* e) { return e->kind == Entry::Kind::Body && !e->body->kinematic; };
    std::vector<State::Pair> touching;
    std::vector<const Seen*> begun;
    for (const Seen& c : seen) {
        const bool before = std::binary_search(s.touching.begin(), s.touching.end(), c.pair);
        if (c.distance < (before ? kTouchKeep : kTouchBegin)) {
            touching.push_back(c.pair);
            if (!before && (moving(c.first) || moving(c.second))) begun.push_back(&c);
        }
    }
    std::sort(touching.begin(), touching.end());
    s.touching = std::move(touching);

    if (begun.empty()) return;
    Scene& scene = begun.front()->first->root->scene();
    // Ids, not pointers: a behaviour called earlier may have destroyed an object.
    struct Event {
        std::uint64_t first, second;
        bool trigger;
    };
    std::vector<Event> events;
    for (const Seen* c : begun) events.push_back({c->first->root->id(), c->second->root->id(), c->pair.trigger});
    for (const Event& ev : events) {
        GameObject* first = scene.objectByIdOrNull(ev.first);
        GameObject* second = scene.objectByIdOrNull(ev.second);
        if (!first || !second || first->destroyPending() || second->destroyPending()) continue;
        if (ev.trigger) {
            callContact(*first, *second, true);
        } else {
            callContact(*first, *second, false);
            callContact(*second, *first, false);
        }
    }
}

}  // namespace chuchu
