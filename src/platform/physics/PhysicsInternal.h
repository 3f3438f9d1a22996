#pragma once
// Bullet side of the physics world: private to platform/physics (and the rails,
// which steer bodies). Game code never includes this.

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace chuchu {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

// Bullet filter groups of the layers.
namespace group {
constexpr int Cars = 1, Stops = 2, Scenery = 4, Ground = 8, RayOnly = 16, Trigger = 32;
constexpr int Solid = Cars | Stops | Scenery | Ground;
}  // namespace group

int groupOf(CollisionLayer layer);

// The triangles of a mesh by where they lie seen from above: a ray goes straight
// down and a body's box is about a triangle's size, so either needs the triangles
// of a cell or a few, and the grid is built in one pass (a tree takes many).
struct DownRayGrid {
    float x0 = 0, z0 = 0;  // corner of cell (0, 0)
    float cell = 1;        // side of a cell, about a triangle's size
    int nx = 0, nz = 0;
    std::vector<int> start;      // per cell (x fastest), its first entry in `triangles`; one more at the end
    std::vector<int> triangles;  // triangle numbers, cell by cell
    std::vector<float> boxes;    // per triangle its box, slightly widened: x0, x1, z0, z1, y0, y1
};

struct MeshShape;

// The shape Bullet collides a mesh with: the triangles of the grid under the box
// it asks for, instead of a tree walk. (Bullet's own ray and sweep tests would take
// any triangle mesh shape for a tree: we never call them, see RayCast.cpp.)
class GridMeshShape : public btTriangleMeshShape {
public:
    GridMeshShape(btStridingMeshInterface* triangles, const MeshShape& mesh)
        : btTriangleMeshShape(triangles), mesh_(mesh) {}
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    const char* getName() const override { return "GRIDMESH"; }

private:
    const MeshShape& mesh_;
    // Triangles already given in this query (a triangle lies in several cells).
    mutable std::vector<std::uint32_t> seen_;
    mutable std::uint32_t query_ = 0;
};

// A mesh collider's triangles, their grid and their Bullet shape. The world keeps
// them per collider while the collider, its mesh and its scale stay the same.
struct MeshShape {
    std::string meshName;
    std::shared_ptr<const void> source;  // the MeshLibrary data it was made from
    Vec3 scale{1};
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<GridMeshShape> shape;
    DownRayGrid grid;
};

// Fills mesh.grid from mesh.vertices and mesh.indices.
void buildDownRayGrid(MeshShape& mesh);

// One collider turned into a Bullet shape, placed relative to its entry's root.
struct ChildShape {
    Collider* collider = nullptr;
    Collider::Shape kind = Collider::Shape::Box;
    btTransform local;
    // Sizes in world units, for the ray tests.
    Vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float halfSegment = 0;  // capsule: half the distance between the cap centres
    int axis = 1;
    std::unique_ptr<btCollisionShape> shape;  // every kind but Mesh
    std::shared_ptr<const MeshShape> mesh;     // Mesh
    btCollisionShape* bullet() const { return mesh ? mesh->shape.get() : shape.get(); }
};

// One collision object of the Bullet world: a body's solid colliders, a body's or
// a static object's trigger colliders, or a static object's solid colliders.
struct Entry {
    enum class Kind { Body, Static, Trigger };
    Kind kind = Kind::Static;
    GameObject* root = nullptr;   // the object events name (body owner or collider object)
    RigidBody* body = nullptr;    // Body, and a Trigger that rides on a body
    std::vector<Collider*> members;
    std::vector<char> memberActive;  // snapshot of the members' active flags at the last build
    // Snapshot of how far each member's object had moved relative to the root (a child
    // collider turned by game code rebuilds the shape).
    std::vector<std::uint64_t> memberPose;
    std::vector<std::unique_ptr<ChildShape>> children;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;  // static and trigger entries own theirs
    // A static or trigger entry of one collider gives Bullet that collider's shape
    // itself, placed at root · shapeLocal: Bullet's test of a compound against a
    // compound is several times dearer than that of the shapes.
    btTransform shapeLocal = btTransform::getIdentity();
    btTransform rootPose = btTransform::getIdentity();  // where the root stands
    bool inWorld = false;
    int group = 0;
    int mask = 0;
    std::uint64_t poseKey = 0;
    // A static entry's box in the world for the ray tests, kept until it is moved.
    bool rayBoxKnown = false;
    btVector3 rayBoxLo, rayBoxHi;
};

struct RigidBody::Impl {
    PhysicsWorld* world = nullptr;
    Entry entry;                       // kind Body; entry.object is the btRigidBody
    std::unique_ptr<btEmptyShape> emptyShape;
    btRigidBody* rb = nullptr;
    Vec3 force{0};   // world axes, accumulated until the next step
    Vec3 torque{0};
    Vec3 localInertia{1};
};

struct PhysicsWorld::State {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btOverlapFilterCallback> pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<Entry>> entries;  // static and trigger entries
    // Pairs touching after the last step: (smaller root id, larger root id, trigger?).
    struct Pair {
        std::uint64_t a, b;
        bool trigger;
        bool operator<(const Pair& o) const {
            return a != o.a ? a < o.a : b != o.b ? b < o.b : trigger < o.trigger;
        }
        bool operator==(const Pair& o) const = default;
    };
    std::vector<Pair> touching;  // sorted
    // Mesh shapes and their grids kept across rebuilds, by collider (dropped with the collider).
    std::map<const Collider*, std::shared_ptr<const MeshShape>> meshes;
};

// The sum of the transform versions up the parent chain: changes whenever game
// code moves the object or any of its parents.
std::uint64_t poseKeyOf(const GameObject& o);

// Tests one child shape against a ray given in the shape's own frame. Returns the
// distance along the (unit) direction, or a negative value on a miss or when the
// shape contains the start.
float rayTestChild(const ChildShape& child, const btVector3& from, const btVector3& dir, float maxLength);

}  // namespace chuchu
