// Ray tests of the physics world. We test shapes ourselves rather than through
// Bullet so that the rule "a shape that contains the start is not hit" holds for
// every shape, and so that ray-only objects need no place in Bullet's world.

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/GameObject.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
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

// The cell of coordinate v along one side, clamped to the grid's n cells.
int cellOf(float v, float origin, float cell, int n) {
    return int(std::clamp(std::floor((v - origin) / cell), 0.0f, float(n - 1)));
}

// Calls f(t) for each triangle t of the grid's cells under the box [x0, x1] x [z0, z1],
// a triangle once for each of its cells.
template <class F>
void forTrianglesUnder(const DownRayGrid& g, float x0, float x1, float z0, float z1, F&& f) {
    if (g.nx == 0 || x1 < g.x0 || z1 < g.z0 || x0 > g.x0 + g.cell * float(g.nx) || z0 > g.z0 + g.cell * float(g.nz))
        return;
    const int ix0 = cellOf(x0, g.x0, g.cell, g.nx), ix1 = cellOf(x1, g.x0, g.cell, g.nx);
    const int iz0 = cellOf(z0, g.z0, g.cell, g.nz), iz1 = cellOf(z1, g.z0, g.cell, g.nz);
    for (int iz = iz0; iz <= iz1; ++iz)
        for (int ix = ix0; ix <= ix1; ++ix) {
            const std::size_t c = std::size_t(iz) * std::size_t(g.nx) + std::size_t(ix);
            for (int k = g.start[c]; k < g.start[c + 1]; ++k) f(g.triangles[std::size_t(k)]);
        }
}

void giveTriangle(const MeshShape& mesh, btTriangleCallback& callback, int t) {
    btVector3 triangle[3];
    for (int j = 0; j < 3; ++j) triangle[j] = mesh.vertices[std::size_t(mesh.indices[std::size_t(3 * t + j)])];
    callback.processTriangle(triangle, 0, t);
}

// The triangles a ray from `from` to `to` can hit, each given to Bullet's own ray
// test, as its tree would: the same hits to the last bit.
void raycastGrid(const MeshShape& mesh, btTriangleCallback& callback, const btVector3& from, const btVector3& to) {
    const DownRayGrid& g = mesh.grid;
    const float x0 = std::min(from.x(), to.x()), x1 = std::max(from.x(), to.x());
    const float z0 = std::min(from.z(), to.z()), z1 = std::max(from.z(), to.z());
    forTrianglesUnder(g, x0, x1, z0, z1, [&](int t) {
        const float* box = &g.boxes[6 * std::size_t(t)];
        if (box[1] < x0 || box[0] > x1 || box[3] < z0 || box[2] > z1) return;
        giveTriangle(mesh, callback, t);
    });
}

}  // namespace

void buildDownRayGrid(MeshShape& mesh) {
    DownRayGrid& g = mesh.grid;
    g = DownRayGrid{};
    const std::size_t n = mesh.indices.size() / 3;
    if (n == 0) return;
    // Each triangle's box from above, a little wider than the triangle: Bullet's ray
    // test counts a ray passing a ten-thousandth of the triangle's height outside an
    // edge as a hit.
    std::vector<float>& boxes = g.boxes;
    boxes.resize(6 * n);
    float lx = BT_LARGE_FLOAT, lz = BT_LARGE_FLOAT, hx = -BT_LARGE_FLOAT, hz = -BT_LARGE_FLOAT, size = 0;
    for (std::size_t t = 0; t < n; ++t) {
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (int j = 0; j < 3; ++j) {
            const btVector3& v = mesh.vertices[std::size_t(mesh.indices[3 * t + std::size_t(j)])];
            lo.setMin(v);
            hi.setMax(v);
        }
        const float slack = 1e-3f * std::max({hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z()}) + 1e-4f;
        float* box = &boxes[6 * t];
        box[0] = lo.x() - slack;
        box[1] = hi.x() + slack;
        box[2] = lo.z() - slack;
        box[3] = hi.z() + slack;
        box[4] = lo.y() - slack;
        box[5] = hi.y() + slack;
        lx = std::min(lx, box[0]);
        hx = std::max(hx, box[1]);
        lz = std::min(lz, box[2]);
        hz = std::max(hz, box[3]);
        size += std::max(box[1] - box[0], box[3] - box[2]);
    }
    // Cells of a triangle's mean size: a triangle lies in a few cells, a cell holds a
    // few triangles; larger where the triangles are few and far apart.
    g.cell = std::max(size / float(n), 1e-3f);
    g.x0 = lx;
    g.z0 = lz;
    const std::size_t most = 8 * n + 4096;
    for (;;) {
        const double nx = std::ceil(double(hx - lx) / g.cell) + 1, nz = std::ceil(double(hz - lz) / g.cell) + 1;
        if (nx * nz <= double(most)) {
            g.nx = int(nx);
            g.nz = int(nz);
            break;
        }
        g.cell *= 1.5f;
    }
    // Counted per cell, then filled in triangle order.
    g.start.assign(std::size_t(g.nx) * std::size_t(g.nz) + 1, 0);
    auto forCells = [&](std::size_t t, auto&& f) {
        const float* box = &boxes[6 * t];
        const int ix0 = cellOf(box[0], g.x0, g.cell, g.nx), ix1 = cellOf(box[1], g.x0, g.cell, g.nx);
        const int iz0 = cellOf(box[2], g.z0, g.cell, g.nz), iz1 = cellOf(box[3], g.z0, g.cell, g.nz);
        for (int iz = iz0; iz <= iz1; ++iz)
            for (int ix = ix0; ix <= ix1; ++ix) f(std::size_t(iz) * std::size_t(g.nx) + std::size_t(ix));
    };
    for (std::size_t t = 0; t < n; ++t) forCells(t, [&](std::size_t c) { ++g.start[c + 1]; });
    for (std::size_t c = 1; c < g.start.size(); ++c) g.start[c] += g.start[c - 1];
    g.triangles.resize(std::size_t(g.start.back()));
    std::vector<int> next(g.start.begin(), g.start.end() - 1);
    for (std::size_t t = 0; t < n; ++t) forCells(t, [&](std::size_t c) { g.triangles[std::size_t(next[c]++)] = int(t); });
}

void GridMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                        const btVector3& aabbMax) const {
    const DownRayGrid& g = mesh_.grid;
    if (seen_.size() != g.boxes.size() / 6) seen_.assign(g.boxes.size() / 6, 0);
    if (++query_ == 0) {  // wrapped round: forget the old marks
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    forTrianglesUnder(g, aabbMin.x(), aabbMax.x(), aabbMin.z(), aabbMax.z(), [&](int t) {
        std::uint32_t& mark = seen_[std::size_t(t)];
        if (mark == query_) return;
        mark = query_;
        const float* box = &g.boxes[6 * std::size_t(t)];
        if (box[1] < aabbMin.x() || box[0] > aabbMax.x() || box[3] < aabbMin.z() || box[2] > aabbMax.z() ||
            box[5] < aabbMin.y() || box[4] > aabbMax.y())
            return;
        giveTriangle(mesh_, *callback, t);
    });
}

float rayTestChild(const ChildShape& child, const btVector3& from, const btVector3& dir, float maxLength) {
    switch (child.kind) {
    case Collider::Shape::Box: return rayBox(child.halfExtents, from, dir, maxLength);
    case Collider::Shape::Sphere: return raySphere(btVector3(0, 0, 0), child.radius, from, dir, maxLength);
    case Collider::Shape::Capsule: return rayCapsule(child.axis, child.radius, child.halfSegment, from, dir, maxLength);
    case Collider::Shape::Mesh: {
        const btVector3 to = from + dir * maxLength;
        NearestTriangle cb(from, to);
        raycastGrid(*child.mesh, cb, from, to);
        return cb.fraction <= 1.0f ? cb.fraction * maxLength : kMiss;
    }
    }
    return kMiss;
}

GameObject* PhysicsWorld::raycastDownOrNull(const Vec3& origin, float maxLength) {
    // A step leaves the world caught up (it places only bodies, and their triggers).
    if (dirty_ || !scene_ || scene_->changeCount() != syncedAt_) syncEntries();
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
