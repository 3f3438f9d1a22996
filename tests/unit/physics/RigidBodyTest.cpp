#include "PhysicsTestScene.h"

#include "platform/physics/Physics.h"

#include <cmath>

using namespace chuchu;
using chuchu::test::PhysicsScene;

namespace {

const char* kFreeBox = R"({"name": "caja", "position": [0, 10, 0], "rotation": [0, 90, 0],
    "components": [{"type": "RigidBody", "mass": 2, "drag": 0.7},
                   {"type": "BoxCollider", "size": [1, 1, 1]}]})";

}  // namespace

TEST(RigidBodies, FallingBodyFollowsTheDragFormulaStepByStep) {
    PhysicsScene s(kFreeBox);
    RigidBody& rb = s.body("caja");
    rb.setVelocity({3, 0, 0});
    Vec3 v(3, 0, 0);
    for (int i = 0; i < 50; ++i) {
        v = (v + Vec3(0, -9.81f, 0) * 0.02f) * (1.0f - 0.7f * 0.02f);
        s.steps(1);
        ASSERT_NEAR(rb.velocity().x, v.x, 1e-5f) << "step " << i;
        ASSERT_NEAR(rb.velocity().y, v.y, 1e-5f) << "step " << i;
    }
    // The object follows the body.
    EXPECT_LT(s.find("caja").position().y, 9.0f);
}

TEST(RigidBodies, DragAboveFiftyStopsTheBodyInsteadOfReversingIt) {
    PhysicsScene s(kFreeBox);
    RigidBody& rb = s.body("caja");
    rb.useGravity = false;
    rb.setDrag(80);  // 1 - drag*dt < 0: clamped to 0, Bullet's damping would not allow it at all
    rb.setVelocity({5, 0, 0});
    s.steps(1);
    EXPECT_EQ(rb.velocity(), Vec3(0));
}

TEST(RigidBodies, ForcesAreUsedByOneStepThenCleared) {
    PhysicsScene s(kFreeBox);
    RigidBody& rb = s.body("caja");
    rb.useGravity = false;
    rb.setDrag(0);
    // The box is turned 90 degrees: its +z is world +x.
    rb.addRelativeForce({0, 0, 10});
    rb.addRelativeForce({0, 0, 10});  // forces between steps add up
    rb.addForce({0, 4, 0});
    s.steps(1);
    const Vec3 after = rb.velocity();
    EXPECT_NEAR(after.x, 20.0f / 2 * 0.02f, 1e-5f);
    EXPECT_NEAR(after.y, 4.0f / 2 * 0.02f, 1e-5f);
    EXPECT_NEAR(after.z, 0.0f, 1e-5f);
    s.steps(3);
    EXPECT_NEAR(glm::length(rb.velocity() - after), 0.0f, 1e-6f);
}

TEST(RigidBodies, RuntimeMassChangesTheAcceleration) {
    PhysicsScene s(kFreeBox);
    RigidBody& rb = s.body("caja");
    rb.useGravity = false;
    rb.setDrag(0);
    rb.setMass(200);
    rb.addForce({100, 0, 0});
    s.steps(1);
    EXPECT_NEAR(rb.velocity().x, 100.0f / 200 * 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(rb.getMass(), 200.0f);
}

TEST(RigidBodies, ForceAtAPointAlsoTurnsTheBody) {
    PhysicsScene s(R"({"name": "caja", "components": [{"type": "RigidBody", "useGravity": false},
                                                      {"type": "BoxCollider"}]})");
    RigidBody& rb = s.body("caja");
    rb.addForceAtPosition({0, 0, 10}, {1, 0, 0});
    s.steps(1);
    EXPECT_GT(rb.velocity().z, 0.0f);
    EXPECT_GT(glm::length(rb.angularVelocity()), 0.01f);
}

TEST(RigidBodies, RelativeImpulseChangesVelocityAtOnceButNotOnAKinematicBody) {
    PhysicsScene s(kFreeBox);
    RigidBody& rb = s.body("caja");
    rb.addRelativeImpulse({0, 0, 4});  // body's +z is world +x; mass 2
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);

    rb.setKinematic(true);
    rb.addRelativeImpulse({0, 0, 4});
    rb.addForce({0, 1000, 0});
    const Vec3 before = s.find("caja").position();
    s.steps(10);
    EXPECT_EQ(s.find("caja").position(), before);
    EXPECT_EQ(rb.velocity(), Vec3(0));

    rb.setKinematic(false);  // released at rest, then falls
    EXPECT_EQ(rb.velocity(), Vec3(0));
    s.steps(1);
    EXPECT_LT(rb.velocity().y, 0.0f);
}

TEST(RigidBodies, KinematicBodyIsNotMovedByABodyRunningIntoIt) {
    PhysicsScene s(std::string(chuchu::test::kGround) + R"(,
        {"name": "muro", "position": [0, 1, 0], "rotation": [0, 30, 0],
         "components": [{"type": "RigidBody", "kinematic": true}, {"type": "BoxCollider", "size": [1, 2, 1]}]},
        {"name": "bala", "position": [-3, 1, 0],
         "components": [{"type": "RigidBody", "mass": 50}, {"type": "SphereCollider", "radius": 0.4}]})");
    const Vec3 p = s.find("muro").position();
    const Quat q = s.find("muro").rotation();
    s.body("bala").setVelocity({10, 0, 0});
    s.steps(100);
    EXPECT_EQ(s.find("muro").position(), p);
    EXPECT_EQ(s.find("muro").rotation(), q);
    EXPECT_LT(s.find("bala").position().x, 0.0f);  // stopped by the wall, not through it
}

TEST(RigidBodies, ObjectMovedByGameCodeTakesItsBodyAlong) {
    PhysicsScene s(kFreeBox);
    RigidBody& rb = s.body("caja");
    rb.setKinematic(true);
    s.find("caja").setPosition({5, 2, 1});
    s.steps(1);
    EXPECT_EQ(s.find("caja").position(), Vec3(5, 2, 1));
    EXPECT_EQ(rb.bodyPosition(), Vec3(5, 2, 1));
    // A free body moved by game code goes on from there.
    rb.setKinematic(false);
    s.find("caja").setPosition({-5, 2, 1});
    s.steps(1);
    EXPECT_NEAR(s.find("caja").position().x, -5.0f, 1e-4f);
}

TEST(RigidBodies, CompoundBodyFromChildCollidersLandsOnItsLowestChild) {
    PhysicsScene s(std::string(chuchu::test::kGround) + R"(,
        {"name": "carro", "position": [0, 3, 0], "components": [{"type": "RigidBody"}],
         "children": [{"name": "rueda", "position": [0, -1, 0],
                       "components": [{"type": "SphereCollider", "radius": 0.5}]},
                      {"name": "caja", "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]})");
    s.steps(150);
    // Resting on the sphere child: its centre is 0.5 above the ground, the body 1 above that.
    EXPECT_NEAR(s.find("carro").position().y, 1.5f, 0.05f);
}

TEST(RigidBodies, FourHundredBoxesLandOnTheGroundMorePairsThanThePoolsHold) {
    // Each box touches the ground alone: 400 touching pairs, past what Bullet's pools are made for.
    std::string objects = chuchu::test::kGround;
    for (int i = 0; i < 400; ++i)
        objects += R"(, {"name": "c)" + std::to_string(i) + R"(", "position": [)" + std::to_string(2 * (i % 20) - 19) +
                   ", 1, " + std::to_string(2 * (i / 20) - 19) +
                   R"(], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [1, 1, 1]}]})";
    PhysicsScene s(objects);
    s.steps(100);
    for (int i = 0; i < 400; ++i) EXPECT_NEAR(s.find("c" + std::to_string(i)).position().y, 0.5f, 0.02f) << i;
}

TEST(RigidBodies, TheModuleStepsTheWorldAtFixedSteps) {
    PhysicsScene s(kFreeBox);
    const auto before = s.world().stepCount();
    s.engine.runFor(1.0);
    EXPECT_EQ(s.world().stepCount() - before, 50u);
}

TEST(RigidBodies, UnknownLayerFailsTheLoadNamingTheObject) {
    try {
        SceneLoader::loadText(R"({"objects": [{"name": "x", "components": [{"type": "BoxCollider", "layer": "lava"}]}]})",
                              "bad.json", "bad");
        FAIL() << "loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("lava"), std::string::npos);
    }
}

TEST(RigidBodies, ChildColliderMovedByGameCodeMovesWithItsBody) {
    PhysicsScene s(R"({"name": "carro", "position": [0, 3, 0], "components": [{"type": "RigidBody", "kinematic": true}],
                       "children": [{"name": "caja", "components": [{"type": "BoxCollider"}]}]})");
    s.steps(1);
    EXPECT_EQ(Physics::raycastDownName(s.scene(), {0, 5, 0}, 3).value_or(""), "caja");
    s.find("carro/caja").setLocalPosition({4, 0, 0});
    EXPECT_EQ(Physics::raycastDownName(s.scene(), {0, 5, 0}, 3).value_or(""), "");
    EXPECT_EQ(Physics::raycastDownName(s.scene(), {4, 5, 0}, 3).value_or(""), "caja");
}

TEST(RigidBodies, DestroyedBodyLeavesTheWorld) {
    PhysicsScene s(std::string(chuchu::test::kGround) + "," + kFreeBox);
    s.steps(5);
    s.find("caja").destroy();
    s.scene().flushDestroyed();
    s.steps(5);
    EXPECT_TRUE(s.world().bodies().empty());
    EXPECT_EQ(Physics::raycastDownName(s.scene(), {0, 12, 0}, 20).value_or(""), "suelo");
}

// A body at rest falls asleep: Bullet leaves it (and its contact with the ground)
// alone until game code acts on it. Each way of acting wakes it at once.
TEST(RigidBodies, RestingBodySleepsUntilGameCodePushesPlacesOrTurnsIt) {
    struct Case {
        const char* what;
        void (*act)(PhysicsScene&);
        bool (*moved)(const Vec3& before, const Vec3& after);
    };
    const Case cases[] = {
        {"force", [](PhysicsScene& s) { s.body("caja").addForce({0, 200, 0}); },
         [](const Vec3& b, const Vec3& a) { return a.y > b.y; }},
        {"impulse", [](PhysicsScene& s) { s.body("caja").addRelativeImpulse({0, 0, 10}); },
         [](const Vec3& b, const Vec3& a) { return a != b; }},
        {"velocity", [](PhysicsScene& s) { s.body("caja").setVelocity({2, 0, 0}); },
         [](const Vec3& b, const Vec3& a) { return a.x > b.x; }},
        {"placed", [](PhysicsScene& s) { s.find("caja").setPosition({4, 3, 0}); },
         [](const Vec3&, const Vec3& a) { return a.x == 4.0f && a.y < 3.0f; }},  // and falls from there
        {"turned", [](PhysicsScene& s) { s.find("caja").setEulerAngles({0, 45, 0}); },
         [](const Vec3&, const Vec3&) { return true; }},
        {"freed", [](PhysicsScene& s) { s.body("caja").setKinematic(true); s.body("caja").setKinematic(false); },
         [](const Vec3&, const Vec3&) { return true; }},
    };
    for (const Case& c : cases) {
        PhysicsScene s(std::string(chuchu::test::kGround) + R"(,
            {"name": "caja", "position": [0, 0.6, 0], "components": [{"type": "RigidBody", "mass": 2}, {"type": "BoxCollider"}]})");
        RigidBody& rb = s.body("caja");
        s.steps(100);
        ASSERT_FALSE(rb.awake()) << c.what;
        // Asleep, gravity alone does not move it.
        const Vec3 rest = s.find("caja").position();
        s.steps(10);
        EXPECT_EQ(s.find("caja").position(), rest) << c.what;
        EXPECT_EQ(rb.velocity(), Vec3(0)) << c.what;

        c.act(s);
        s.steps(1);
        EXPECT_TRUE(rb.awake()) << c.what;
        s.steps(2);
        EXPECT_TRUE(c.moved(rest, s.find("caja").position())) << c.what;
        // And back to sleep once it rests again.
        s.steps(200);
        EXPECT_FALSE(rb.awake()) << c.what;
    }
}

// A body with a shorter rest time falls asleep that much sooner after it has come to
// rest, and not in the air; a body left at the world's second keeps its second.
TEST(RigidBodies, RestTimeSetsHowSoonALandedBodySleeps) {
    struct Case {
        float restTime;
        int awakeSteps;  // steps at rest, after landing, before it sleeps
    };
    const Case cases[] = {{1.0f, 50}, {0.25f, 12}, {0.0f, 0}, {5.0f, 50}};
    for (const Case& c : cases) {
        PhysicsScene s(std::string(chuchu::test::kGround) + R"(,
            {"name": "caja", "position": [0, 0.5, 0], "components": [{"type": "RigidBody", "mass": 2, "restTime": )" +
                       std::to_string(c.restTime) + R"(}, {"type": "BoxCollider"}]})");
        RigidBody& rb = s.body("caja");
        // A hop: up and back down, awake all the way.
        rb.setVelocity({0.5f, 3, 0});
        int steps = 0;
        while (rb.awake() && steps < 200) {
            s.steps(1);
            ++steps;
            if (s.find("caja").position().y > 0.55f) {
                ASSERT_TRUE(rb.awake()) << c.restTime << " in the air";
            }
        }
        // It lands 0.6 s after the hop and has slid to rest 0.2 s later.
        EXPECT_NEAR(steps, 40 + c.awakeSteps, 2) << c.restTime;
        const Vec3 rest = s.find("caja").position();
        EXPECT_NEAR(rest.y, 0.5f, 0.05f) << c.restTime;
        // Asleep, a push still wakes it.
        rb.addForce({0, 0, 400});
        s.steps(5);
        EXPECT_TRUE(rb.awake()) << c.restTime;
        EXPECT_GT(s.find("caja").position().z, rest.z) << c.restTime;
    }
}

// Neither side of a sleeper's contact with a static object is awake: a static object
// taken from under it, or moved away, wakes it, and it falls.
TEST(RigidBodies, SleeperFallsWhenTheStaticObjectUnderItIsSwitchedOffOrMoved) {
    struct Case {
        const char* what;
        void (*act)(GameObject& mesa);
    };
    const Case cases[] = {
        {"switched off", [](GameObject& mesa) { mesa.setActive(false); }},
        {"moved away", [](GameObject& mesa) { mesa.setPosition({6, 1.5f, 0}); }},
    };
    for (const Case& c : cases) {
        PhysicsScene s(std::string(chuchu::test::kGround) + R"(,
            {"name": "mesa", "position": [0, 1.5, 0], "components": [{"type": "BoxCollider", "size": [2, 1, 2], "layer": "scenery"}]},
            {"name": "caja", "position": [0, 2.6, 0], "components": [{"type": "RigidBody", "mass": 2}, {"type": "BoxCollider"}]})");
        s.steps(100);
        ASSERT_FALSE(s.body("caja").awake()) << c.what;
        ASSERT_NEAR(s.find("caja").position().y, 2.5f, 0.05f) << c.what;
        c.act(s.find("mesa"));
        s.steps(50);
        EXPECT_NEAR(s.find("caja").position().y, 0.5f, 0.05f) << c.what;  // on the ground
    }
}
