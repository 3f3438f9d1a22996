#include "PhysicsTestScene.h"

#include "platform/behaviour/Behaviour.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/script/ScriptHooks.h"

#include <vector>

using namespace chuchu;
using chuchu::test::PhysicsScene;

namespace {

// Records what the engine reports to it.
class contactProbe : public Behaviour {
public:
    std::vector<std::string> contacts, triggers;
    void onContactBegin(GameObject& other) override { contacts.push_back(other.name()); }
    void onTriggerEnter(GameObject& other) override { triggers.push_back(other.name()); }
};
const bool registered = registerComponent<contactProbe>("contactProbe");

// A plain track slab, a marker on it and a blade piece beside it (ray-only),
// and a tall box whose inside is a ray's start in one case.
const std::string kRayScene = std::string(chuchu::test::kGround) + R"(,
    {"name": "via", "position": [0, 0.1, 0], "components": [{"type": "BoxCollider", "size": [2, 0.2, 20]}]},
    {"name": "tC1", "position": [0, 0.25, 3], "components": [{"type": "BoxCollider", "size": [2, 0.1, 2], "layer": "markers"}]},
    {"name": "agujas1Recta", "position": [0, 0.25, -3],
     "components": [{"type": "MeshCollider", "mesh": "test/slab", "layer": "markers"}]},
    {"name": "poste", "position": [5, 1, 0], "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 2}]},
    {"name": "bola", "position": [-5, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]},
    {"name": "w00", "position": [0, 0.87, 8], "components": [{"type": "RigidBody", "kinematic": true}],
     "children": [{"name": "carroceria", "components": [{"type": "BoxCollider", "size": [1, 1, 3]}]},
                  {"name": "pilotoF", "position": [0, -0.3, 1.5]}]})";

}  // namespace

#include "platform/render/MeshLibrary.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace {
// A closed box 2 x 0.1 x 2 around the origin, faces wound outwards.
void addSlabMesh() {
    auto m = std::make_shared<MeshData>();
    const float x = 1, y = 0.05f, z = 1;
    m->positions = {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}};
    // bottom (down), top (up), four sides
    m->indices = {0, 1, 2, 0, 2, 3, 4, 7, 6, 4, 6, 5, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    MeshLibrary::add("test/slab", m);
}
}  // namespace

TEST(Rays, ReadTheNearestObjectBelowWithMarkersAboveTheTrack) {
    addSlabMesh();
    PhysicsScene s(kRayScene);
    Scene& scene = s.scene();
    struct Case {
        Vec3 from;
        float length;
        const char* expect;  // "" for a miss
    };
    const Case cases[] = {
        {{0, 0.8f, 0}, 0.8f, "via"},              // plain track
        {{0, 0.8f, 3}, 0.8f, "tC1"},              // a marker lies above the track bed
        {{0, 0.8f, -3}, 0.8f, "agujas1Recta"},    // a mesh collider, hit from above
        {{0, 0.25f, -3}, 0.8f, "via"},            // from inside the closed mesh: passes out of it
        {{0, 0.27f, 3}, 0.8f, "via"},             // from inside the marker box: not hit
        {{0, 3.0f, 0}, 0.8f, ""},                 // too far above
        {{5, 1.5f, 0}, 0.8f, ""},                 // inside the capsule, and the ground is too far
        {{5, 2.5f, 0}, 1.0f, "poste"},            // the capsule's top cap
        {{-5, 2.0f, 0}, 1.0f, "bola"},
        {{0, 0.57f, 9.5f}, 0.8f, "via"},          // the pilot point of a car reads the track, not the car
        {{0, 0.87f, 8}, 0.8f, "via"},             // from inside the car's own body
        {{0, 2.0f, 8}, 0.8f, "carroceria"},       // a car's child collider names the child
        {{30, 0.5f, 0}, 0.8f, "suelo"},
    };
    for (const Case& c : cases) {
        const auto name = Physics::raycastDownName(scene, c.from, c.length);
        EXPECT_EQ(name.value_or(""), c.expect) << "from " << c.from.x << "," << c.from.y << "," << c.from.z;
    }
}

TEST(Rays, FollowObjectsSwitchedOffOrMovedByGameCode) {
    addSlabMesh();
    PhysicsScene s(kRayScene);
    Scene& scene = s.scene();
    scene.find("tC1").setActive(false);
    EXPECT_EQ(Physics::raycastDownName(scene, {0, 0.8f, 3}, 0.8f).value_or(""), "via");
    scene.find("tC1").setActive(true);
    scene.find("tC1").setPosition({0, 0.25f, 6});
    EXPECT_EQ(Physics::raycastDownName(scene, {0, 0.8f, 3}, 0.8f).value_or(""), "via");
    EXPECT_EQ(Physics::raycastDownName(scene, {0, 0.8f, 6}, 0.8f).value_or(""), "tC1");
}

// A ray with nothing changed since the world last caught up reads the world as it is;
// any change game code makes between two rays, with no step between, is seen by the second.
TEST(Rays, SeeWhatGameCodeChangedSinceTheLastRay) {
    struct Case {
        const char* what;
        Vec3 from;
        const char* before;
        void (*change)(Scene&);
    };
    const Case cases[] = {
        {"marker moved away", {0, 0.8f, 3}, "tC1", [](Scene& sc) { sc.find("tC1").setPosition({0, 0.25f, 6}); }},
        {"marker switched off", {0, 0.8f, 3}, "tC1", [](Scene& sc) { sc.find("tC1").setActive(false); }},
        {"marker destroyed", {0, 0.8f, 3}, "tC1", [](Scene& sc) { sc.find("tC1").destroy(); }},
        {"car switched off", {0, 2.0f, 8}, "carroceria", [](Scene& sc) { sc.find("w00").setActive(false); }},
        {"car placed elsewhere", {0, 2.0f, 8}, "carroceria", [](Scene& sc) { sc.find("w00").setPosition({0, 0.87f, -8}); }},
        {"car's collider switched off", {0, 2.0f, 8}, "carroceria", [](Scene& sc) { sc.find("carroceria").setActive(false); }},
        {"car's collider moved away", {0, 2.0f, 8}, "carroceria",
         [](Scene& sc) { sc.find("carroceria").setLocalPosition({0, 0, 9}); }},
    };
    for (const Case& c : cases) {
        addSlabMesh();
        PhysicsScene s(kRayScene);
        Scene& scene = s.scene();
        s.steps(1);
        EXPECT_EQ(Physics::raycastDownName(scene, c.from, 2.0f).value_or(""), c.before) << c.what;
        EXPECT_EQ(Physics::raycastDownName(scene, c.from, 2.0f).value_or(""), c.before) << c.what;
        c.change(scene);
        EXPECT_EQ(Physics::raycastDownName(scene, c.from, 2.0f).value_or(""), "via") << c.what;
    }
}

// The world regroups its colliders when an object is destroyed; a blade piece that was
// switched off at that moment must be read again once it is switched back on.
TEST(Rays, SeeAnObjectSwitchedBackOnAfterARebuild) {
    addSlabMesh();
    PhysicsScene s(kRayScene);
    Scene& scene = s.scene();
    for (const char* name : {"tC1", "agujas1Recta"}) {
        GameObject& piece = scene.find(name);
        const Vec3 above = piece.position() + Vec3(0, 0.55f, 0);
        piece.setActive(false);
        EXPECT_EQ(Physics::raycastDownName(scene, above, 0.8f).value_or(""), "via") << name;
        s.world().markDirty();  // what destroying any collider's object does
        s.steps(1);
        EXPECT_EQ(Physics::raycastDownName(scene, above, 0.8f).value_or(""), "via") << name;
        piece.setActive(true);
        EXPECT_EQ(Physics::raycastDownName(scene, above, 0.8f).value_or(""), name);
        s.steps(1);
        EXPECT_EQ(Physics::raycastDownName(scene, above, 0.8f).value_or(""), name);
    }
}

TEST(Rays, GroundScriptFunctionReadsUnderAnObject) {
    addSlabMesh();
    PhysicsScene s(kRayScene);
    const auto* ground = ScriptHooks::functionOrNull("ground");
    ASSERT_NE(ground, nullptr);
    std::string why;
    auto v = (*ground)(s.scene(), "w00/pilotoF", why);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text, "via");
    EXPECT_FALSE((*ground)(s.scene(), "nadie", why));
    EXPECT_NE(why.find("nadie"), std::string::npos);
}

TEST(Rays, MarkersDoNotStopBodies) {
    PhysicsScene s(R"({"name": "tC1", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 0.2, 4], "layer": "markers"}]},
                      {"name": "caja", "position": [0, 2, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})");
    s.steps(50);
    EXPECT_LT(s.find("caja").position().y, -1.0f);
}

TEST(Contacts, BeginOnceForEachTouchingOnBothObjects) {
    PhysicsScene s(std::string(chuchu::test::kGround) + R"(,
        {"name": "w01", "position": [0, 0.5, 0],
         "components": [{"type": "RigidBody", "kinematic": true}, {"type": "BoxCollider"}, {"type": "contactProbe"}]},
        {"name": "w00", "position": [-3, 0.5, 0],
         "components": [{"type": "RigidBody", "mass": 200}, {"type": "BoxCollider"}, {"type": "contactProbe"}]})");
    auto& parked = s.find("w01").component<contactProbe>();
    auto& mover = s.find("w00").component<contactProbe>();
    RigidBody& rb = s.body("w00");
    s.steps(5);  // settle on the ground: that is a touching too, but not for the kinematic car
    ASSERT_EQ(mover.contacts, std::vector<std::string>{"suelo"});
    ASSERT_TRUE(parked.contacts.empty());
    mover.contacts.clear();

    rb.setVelocity({6, 0, 0});
    s.steps(60);  // runs into the kinematic car and stays pressed against it
    EXPECT_EQ(parked.contacts, std::vector<std::string>{"w00"});
    EXPECT_EQ(mover.contacts, std::vector<std::string>{"w01"});

    s.find("w00").setPosition({-3, 0.5f, 0});  // apart, then again
    rb.setVelocity({6, 0, 0});
    s.steps(60);
    EXPECT_EQ(parked.contacts, (std::vector<std::string>{"w00", "w00"}));
}

TEST(Contacts, TriggerReportsABodyEnteringAndStopsNothing) {
    PhysicsScene s(R"({"name": "sensor", "position": [0, 0, 0],
                       "components": [{"type": "BoxCollider", "size": [4, 1, 4], "isTrigger": true}, {"type": "contactProbe"}]},
                      {"name": "caja", "position": [0, 3, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "contactProbe"}]})");
    s.steps(100);
    auto& sensor = s.find("sensor").component<contactProbe>();
    EXPECT_EQ(sensor.triggers, std::vector<std::string>{"caja"});
    EXPECT_TRUE(sensor.contacts.empty());
    EXPECT_TRUE(s.find("caja").component<contactProbe>().contacts.empty());
    EXPECT_LT(s.find("caja").position().y, -5.0f);
}

// A sheep's volume waits for the train: its own body, the other sheep and the scenery
// around it do not set it off.
TEST(Contacts, TriggerIsEnteredOnlyByCars) {
    for (const char* capa : {"cars", "scenery", "stops", "ground"}) {
        PhysicsScene s(std::string(R"({"name": "oveja", "position": [0, 0, 0],
                       "components": [{"type": "RigidBody", "kinematic": true, "layer": "scenery"}, {"type": "BoxCollider"},
                                      {"type": "SphereCollider", "radius": 3, "isTrigger": true}, {"type": "contactProbe"}]},
                      {"name": "caja", "position": [2, 3, 0], "components": [{"type": "RigidBody", "layer": ")") +
                       capa + R"("}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
        s.steps(100);
        const auto& seen = s.find("oveja").component<contactProbe>().triggers;
        EXPECT_EQ(seen, std::string(capa) == "cars" ? std::vector<std::string>{"caja"} : std::vector<std::string>{})
            << capa;
    }
}

// A buffer stop (no gravity, heavy, high drag) and a sheep with its volume, both
// asleep on the ground: a car running at the stop wakes it, is held back and both
// hear the contact; a car entering the sleeping sheep's volume is reported.
TEST(Contacts, SleepingBodiesAreWokenByACarAndTheirTriggersStillSeeIt) {
    PhysicsScene s(std::string(chuchu::test::kGround) + R"(,
        {"name": "tope", "position": [0, 0.6, 0],
         "components": [{"type": "RigidBody", "mass": 300, "drag": 2, "useGravity": false, "layer": "stops"},
                        {"type": "BoxCollider"}, {"type": "contactProbe"}]},
        {"name": "oveja", "position": [0, 0.5, 10],
         "components": [{"type": "RigidBody", "mass": 40, "layer": "scenery"}, {"type": "BoxCollider"},
                        {"type": "SphereCollider", "radius": 3, "isTrigger": true}, {"type": "contactProbe"}]},
        {"name": "w00", "position": [-4, 0.6, 0], "rotation": [0, 90, 0],
         "components": [{"type": "RigidBody", "mass": 200}, {"type": "BoxCollider"}, {"type": "contactProbe"}]},
        {"name": "w01", "position": [-8, 0.6, 10], "rotation": [0, 90, 0],
         "components": [{"type": "RigidBody", "mass": 200}, {"type": "BoxCollider"}]})");
    s.steps(100);
    for (const char* name : {"tope", "oveja", "w00", "w01"}) ASSERT_FALSE(s.body(name).awake()) << name;
    auto& tope = s.find("tope").component<contactProbe>();
    auto& oveja = s.find("oveja").component<contactProbe>();
    tope.contacts.clear();
    const float topeX = s.find("tope").position().x;

    for (int i = 0; i < 100; ++i) {
        s.body("w00").addRelativeForce({0, 0, 3000});
        s.body("w01").addRelativeForce({0, 0, 1000});
        s.steps(1);
    }
    EXPECT_EQ(tope.contacts, std::vector<std::string>{"w00"});
    EXPECT_EQ(s.find("w00").component<contactProbe>().contacts.back(), "tope");
    EXPECT_GT(s.find("tope").position().x, topeX);            // pushed along ...
    EXPECT_LT(s.find("w00").position().x, s.find("tope").position().x);  // ... not run through
    EXPECT_EQ(oveja.triggers, std::vector<std::string>{"w01"});
}

// A static collider away from its object's origin, on a turned object: bodies land on
// it and rays read it where it is, not at the object's origin.
TEST(Contacts, OffsetColliderOfATurnedStaticObjectStopsBodiesAndRaysWhereItIs) {
    PhysicsScene s(std::string(chuchu::test::kGround) + R"(,
        {"name": "banco", "position": [0, 0, 0], "rotation": [0, 90, 0],
         "components": [{"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 3], "layer": "scenery"}]},
        {"name": "encima", "position": [3, 2, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
        {"name": "origen", "position": [0, 2, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
    s.steps(100);
    EXPECT_NEAR(s.find("encima").position().y, 1.25f, 0.05f);  // on the bench's top at x = 3
    EXPECT_NEAR(s.find("origen").position().y, 0.25f, 0.05f);  // on the ground
    EXPECT_EQ(Physics::raycastDownName(s.scene(), {3, 1.5f, 0.4f}, 0.8f).value_or(""), "banco");
    EXPECT_EQ(Physics::raycastDownName(s.scene(), {0, 1.5f, 3}, 0.8f).value_or(""), "");
}

TEST(Contacts, NoCallToBehavioursOfAnInactiveObjectOrADisabledBehaviour) {
    PhysicsScene s(std::string(chuchu::test::kGround) + R"(,
        {"name": "caja", "position": [0, 0.6, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "contactProbe"}]})");
    auto& probe = s.find("caja").component<contactProbe>();
    probe.setEnabled(false);
    s.steps(20);
    EXPECT_TRUE(probe.contacts.empty());
}

namespace {
const MeshShape* meshTreeOf(PhysicsWorld& world, const std::string& name) {
    for (const auto& e : world.state().entries)
        if (e->root->name() == name && !e->children.empty()) return e->children.front()->mesh.get();
    return nullptr;
}
}  // namespace

// Destroying a car regroups the world; the track's triangle tree is kept, and made
// again only for a mesh collider whose scale has changed.
TEST(Rays, MeshTreeKeptAcrossARebuildAndMadeAgainWhenScaled) {
    addSlabMesh();
    PhysicsScene s(kRayScene);
    Scene& scene = s.scene();
    s.steps(1);
    const MeshShape* first = meshTreeOf(s.world(), "agujas1Recta");
    ASSERT_NE(first, nullptr);

    scene.find("w00").destroy();
    scene.flushDestroyed();
    s.steps(1);
    EXPECT_EQ(meshTreeOf(s.world(), "agujas1Recta"), first);
    EXPECT_EQ(Physics::raycastDownName(scene, {0, 0.8f, -3}, 0.8f).value_or(""), "agujas1Recta");
    EXPECT_EQ(Physics::raycastDownName(scene, {2.5f, 0.8f, -3}, 0.7f).value_or(""), "");

    scene.find("agujas1Recta").setLocalScale({3, 1, 3});
    s.world().markDirty();
    s.steps(1);
    EXPECT_NE(meshTreeOf(s.world(), "agujas1Recta"), first);
    EXPECT_EQ(Physics::raycastDownName(scene, {2.5f, 0.8f, -3}, 0.7f).value_or(""), "agujas1Recta");
}

namespace {
// What a ray down read from Bullet's own tree walk: the nearest front face.
struct TreeNearest : btTriangleRaycastCallback {
    float fraction = 2.0f;
    TreeNearest(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    btScalar reportHit(const btVector3&, btScalar hitFraction, int, int) override {
        fraction = std::min(fraction, float(hitFraction));
        return hitFraction;
    }
};
}  // namespace

// Rays read a mesh from a grid of its triangles seen from above, not from Bullet's
// tree: the hits must be the same to the last bit, with rays through corners and
// along edges, tilted a little, and from inside.
namespace {
// A bumpy strip of long thin triangles far from the origin, both faces (so that some
// are seen from behind), with its grid.
std::shared_ptr<MeshShape> bumpyStrip() {
    auto mesh = std::make_shared<MeshShape>();
    const int along = 60, across = 4;
    const btVector3 origin(-230.0f, 0.3f, -75.0f), forward(0.8f, 0, 0.6f), right(-0.6f, 0, 0.8f);
    for (int i = 0; i <= along; ++i)
        for (int j = 0; j <= across; ++j) {
            const float bump = 0.05f * std::sin(float(i) * 0.7f) * float(j % 2 ? 1 : -1);
            mesh->vertices.push_back(origin + forward * (0.5f * float(i)) + right * (0.6f * float(j)) + btVector3(0, bump, 0));
        }
    for (int layer = 0; layer < 2; ++layer)  // the top, then the same faces wound downwards
        for (int i = 0; i < along; ++i)
            for (int j = 0; j < across; ++j) {
                const int a = i * (across + 1) + j, b = a + across + 1;
                const int up[6] = {a, a + 1, b, b, a + 1, b + 1};
                for (int k = 0; k < 6; ++k) mesh->indices.push_back(up[layer ? 5 - k : k]);
            }
    mesh->meshArray = std::make_unique<btTriangleIndexVertexArray>(
        int(mesh->indices.size() / 3), mesh->indices.data(), int(3 * sizeof(int)), int(mesh->vertices.size()),
        reinterpret_cast<btScalar*>(mesh->vertices.data()), int(sizeof(btVector3)));
    buildDownRayGrid(*mesh);
    return mesh;
}
}  // namespace

TEST(Rays, MeshGridFindsTheSameHitsAsBulletsTree) {
    auto mesh = bumpyStrip();
    const btVector3 origin = mesh->vertices.front(), forward(0.8f, 0, 0.6f), right(-0.6f, 0, 0.8f);
    btBvhTriangleMeshShape tree(mesh->meshArray.get(), true);
    ChildShape child;
    child.kind = Collider::Shape::Mesh;
    child.mesh = mesh;

    std::vector<btVector3> starts;
    for (const btVector3& v : mesh->vertices) starts.push_back(v + btVector3(0, 0.5f, 0));  // through corners
    for (std::size_t k = 0; k + 1 < mesh->vertices.size(); ++k)  // along and across edges
        starts.push_back((mesh->vertices[k] + mesh->vertices[k + 1]) * 0.5f + btVector3(0, 0.5f, 0));
    for (int k = 0; k < 600; ++k)  // scattered over and beside the strip, some from below its top
        starts.push_back(origin + forward * (0.053f * float(k)) + right * (0.0137f * float(k % 211) - 0.3f) +
                         btVector3(0, k % 7 == 0 ? 0.02f : 0.6f, 0));
    int hits = 0;
    for (const btVector3& from : starts)
        for (const btVector3& dir : {btVector3(0, -1, 0), btVector3(0.02f, -1, -0.01f).normalized()}) {
            const float length = 0.8f;
            TreeNearest nearest(from, from + dir * length);
            tree.performRaycast(&nearest, from, from + dir * length);
            const float expected = nearest.fraction <= 1.0f ? nearest.fraction * length : -1.0f;
            const float got = rayTestChild(child, from, dir, length);
            ASSERT_EQ(got, expected) << "from " << from.x() << "," << from.y() << "," << from.z();
            hits += got >= 0;
        }
    EXPECT_GT(hits, int(starts.size()));  // most rays hit
}

namespace {
struct CollectTriangles : btTriangleCallback {
    std::vector<int> given;
    void processTriangle(btVector3*, int, int index) override { given.push_back(index); }
};
}  // namespace

// Bullet collides a body with a mesh through the triangles the grid gives for the
// body's box: each triangle whose box meets it, once, whatever the cells it spans.
TEST(Contacts, MeshGridGivesBulletEachTriangleUnderABoxOnce) {
    auto mesh = bumpyStrip();
    const btVector3 a = mesh->vertices.front(), b = mesh->vertices.back();
    struct Case {
        const char* what;
        btVector3 lo, hi;
    };
    const Case cases[] = {
        {"a car's box on the strip", a + btVector3(3, -0.5f, 1), a + btVector3(6, 1.5f, 4)},
        {"a box at a corner", a - btVector3(0.1f, 0.1f, 0.1f), a + btVector3(0.1f, 0.1f, 0.1f)},
        {"the whole strip", a - btVector3(50, 50, 50), b + btVector3(50, 50, 50)},
        {"above the strip", a + btVector3(3, 1, 1), a + btVector3(6, 2, 4)},
        {"beside it", a - btVector3(5, 0, 5), a - btVector3(3, -1, 3)},
        {"a flat box", a + btVector3(0, 0, 0), a + btVector3(20, 0, 20)},
    };
    for (const Case& c : cases) {
        std::vector<int> expected;
        for (std::size_t t = 0; t < mesh->indices.size() / 3; ++t) {
            btVector3 lo(1e30f, 1e30f, 1e30f), hi = -lo;
            for (int j = 0; j < 3; ++j) {
                lo.setMin(mesh->vertices[std::size_t(mesh->indices[3 * t + std::size_t(j)])]);
                hi.setMax(mesh->vertices[std::size_t(mesh->indices[3 * t + std::size_t(j)])]);
            }
            if (TestAabbAgainstAabb2(lo, hi, c.lo, c.hi)) expected.push_back(int(t));
        }
        CollectTriangles got;
        mesh->shape = std::make_unique<GridMeshShape>(mesh->meshArray.get(), *mesh);
        mesh->shape->processAllTriangles(&got, c.lo, c.hi);
        std::sort(got.given.begin(), got.given.end());
        EXPECT_TRUE(std::adjacent_find(got.given.begin(), got.given.end()) == got.given.end()) << c.what << ": twice";
        // The grid's boxes are a hair wider than the triangles: it may give one more, never one fewer.
        EXPECT_TRUE(std::includes(got.given.begin(), got.given.end(), expected.begin(), expected.end())) << c.what;
        EXPECT_LE(got.given.size(), expected.size() + 2) << c.what;
    }
}

// A body lands on a mesh collider where it lands on a box of the same shape.
TEST(Contacts, BodyRestsOnAMeshColliderAsOnTheBoxItOutlines) {
    addSlabMesh();
    float rest[2];
    for (int k = 0; k < 2; ++k) {
        const std::string under = k == 0 ? R"({"type": "MeshCollider", "mesh": "test/slab"})"
                                         : R"({"type": "BoxCollider", "size": [2, 0.1, 2]})";
        PhysicsScene s(R"({"name": "losa", "position": [0, 0.25, 0], "components": [)" + under + R"(]},
            {"name": "caja", "position": [0.3, 1.5, -0.2], "components": [{"type": "RigidBody", "mass": 2},
             {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
        s.steps(150);
        rest[k] = s.find("caja").position().y;
        EXPECT_FALSE(s.body("caja").awake()) << under;
    }
    EXPECT_NEAR(rest[0], 0.55f, 0.02f);  // the slab's top at 0.3, half the box above it
    EXPECT_NEAR(rest[0], rest[1], 0.01f);
}
