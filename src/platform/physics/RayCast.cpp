// Ray tests of the physics world. We test shapes ourselves rather than through
// Bullet so that the rule "a shape that contains the start is not hit" holds for
// every shape, and so that ray-only objects need no place in Bullet's world.

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/GameObject.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <limits>

namespace chuchu {

namespace {

constexpr float kMiss = -1.0f;

float rayBox(const Vec3& half, const btVector3& o, const btVector3& d, float maxLength) {
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (o[i] < -half[i] || o[i] > half[i]) return kMiss;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i];
        float t2 = (half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tEnter = std::max(tEnter, t1);
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return kMiss;
    }
    if (tEnter < 0 || tEnter > maxLength) return kMiss;  // behind, inside, or too far
    return tEnter;
}

float raySphere(const btVector3& c, float r, const btVector3& o, const btVector3& d, float maxLength) {
    const btVector3 oc = o - c;
    const float cc = oc.dot(oc) - r * r;
    if (cc <= 0) return kMiss;  // starts inside
    const float b = oc.dot(d);
    const float disc = b * b - cc;
    if (disc < 0) return kMiss;
    const float t = -b - std::sqrt(disc);
    return t >= 0 && t <= maxLength ? t : kMiss;
}

float distanceToSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const float len2 = ab.length2();
    const float u = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * u)).length();
}

float rayCapsule(int axis, float r, float halfSegment, const btVector3& o, const btVector3& d, float maxLength) {
    btVector3 a(0, 0, 0), b(0, 0, 0);
    a[axis] = -halfSegment;
    b[axis] = halfSegment;
    if (distanceToSegment(o, a, b) <= r) return kMiss;  // starts inside
    float best = kMiss;
    auto take = [&](float t) {
        if (t >= 0 && t <= maxLength && (best < 0 || t < best)) best = t;
    };
    take(raySphere(a, r, o, d, maxLength));
    take(raySphere(b, r, o, d, maxLength));
    // The side of the cylinder between the caps.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const float qa = d[i] * d[i] + d[j] * d[j];
    if (qa > 1e-12f) {
        const float qb = 2 * (o[i] * d[i] + o[j] * d[j]);
        const float qc = o[i] * o[i] + o[j] * o[j] - r * r;
        const float disc = qb * qb - 4 * qa * qc;
        if (disc >= 0) {
            const float t = (-qb - std::sqrt(disc)) / (2 * qa);
            const float along = o[axis] + t * d[axis];
            if (along >= -halfSegment && along <= halfSegment) take(t);
        }
    }
    return best;
}

// Front faces only: a ray leaving a closed mesh from inside passes through it.
struct NearestTriangle : btTriangleRaycastCallback {
    float fraction = 2.0f;
    NearestTriangle(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    btScalar reportHit(const btVector3&, btScalar hitFraction, int, int) override {
        if (hitFraction < fraction) fraction = hitFraction;
        return hitFraction;
    }
};

}  // namespace

float rayTestChild(const ChildShape& child, const btVector3& from, const btVector3& dir, float maxLength) {
    switch (child.kind) {
    case Collider::Shape::Box: return rayBox(child.halfExtents, from, dir, maxLength);
    case Collider::Shape::Sphere: return raySphere(btVector3(0, 0, 0), child.radius, from, dir, maxLength);
    case Collider::Shape::Capsule: return rayCapsule(child.axis, child.radius, child.halfSegment, from, dir, maxLength);
    case Collider::Shape::Mesh: {
        const btVector3 to = from + dir * maxLength;
        NearestTriangle cb(from, to);
        child.mesh->shape->performRaycast(&cb, from, to);
        return cb.fraction <= 1.0f ? cb.fraction * maxLength : kMiss;
    }
    }
    return kMiss;
}

GameObject* PhysicsWorld::raycastDownOrNull(const Vec3& origin, float maxLength) {
    syncEntries();
    if (!(maxLength > 0)) return nullptr;
    const btVector3 from = toBt(origin);
    const btVector3 dir(0, -1, 0);
    float best = maxLength;
    GameObject* hit = nullptr;
    auto test = [&](Entry& e, const btTransform& t) {
        if (e.children.empty()) return;
        btVector3 lo, hi;
        if (e.kind != Entry::Kind::Static) {
            e.compound->getAabb(t, lo, hi);
        } else {
            if (!e.rayBoxKnown) {
                e.compound->getAabb(t, e.rayBoxLo, e.rayBoxHi);
                e.rayBoxKnown = true;
            }
            lo = e.rayBoxLo;
            hi = e.rayBoxHi;
        }
        if (from.x() < lo.x() || from.x() > hi.x() || from.z() < lo.z() || from.z() > hi.z()) return;
        if (from.y() < lo.y() || from.y() - best > hi.y()) return;
        for (const auto& child : e.children) {
            const btTransform inv = (t * child->local).inverse();
            const float d = rayTestChild(*child, inv * from, inv.getBasis() * dir, best);
            if (d >= 0 && d < best) {
                best = d;
                hit = &child->collider->object();  // the object that carries the collider
            }
        }
    };
    for (RigidBody* b : bodies_)
        if (b->impl()->entry.inWorld) test(b->impl()->entry, b->impl()->rb->getWorldTransform());
    for (const auto& e : state_->entries)
        if (e->inWorld && e->kind == Entry::Kind::Static) test(*e, e->rootPose);
    return hit;
}

}  // namespace chuchu
