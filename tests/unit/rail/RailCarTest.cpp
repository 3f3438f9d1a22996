/*
 * Runs cars on the fixture track and checks seating, curves, grades, switches, contacts,
 * derailing, sleep and repeatability. A test builds a scene from car descriptions, steps it by
 * 0.02 s at a time and compares transforms, velocities and bogie segments with the track plan or
 * with worked-out values. Many tests take one step before setting a velocity, so that the car is
 * already seated on its track. Forces last for one step, so drive() adds them again before
 * stepping, while velocities and impulses are set once.
 */
#include "RailTestScene.h"

#include "platform/behaviour/Behaviour.h"
#include "platform/physics/Physics.h"

#include <cmath>
#include <cstring>

using namespace chuchu;
using chuchu::test::car;
using chuchu::test::RailScene;

namespace {

class railProbe : public Behaviour {
public:
    // Gets one entry per begin call, so comparing it with a one-name list checks both who touched
    // and that contact did not begin twice.
    std::vector<std::string> contacts;
    void onContactBegin(GameObject& other) override { contacts.push_back(other.name()); }
};
// The variable exists for its initializer, which registers the component type before the tests
// run.
const bool registered = registerComponent<railProbe>("railProbe");

// The world positions of a car's bogie pivots, from its transform alone.
std::pair<Vec3, Vec3> bogiePoints(GameObject& o, const RailCar& rc) {
    // Goes down from the car's origin to rail level along the car's own up axis, so the points
    // stay right on a grade. The bogies' own track state is not used, which keeps the check
    // against the centre line independent of it.
    const Vec3 base = o.position() - o.up() * rc.rideHeight;
    return {base + o.forward() * (rc.bogieSpacing / 2), base - o.forward() * (rc.bogieSpacing / 2)};
}

// Drives a car with a relative force up to a target speed, the way the game's traction does.
void drive(RailScene& s, const std::string& name, float force, float ceiling, int steps) {
    RigidBody& rb = s.body(name);
    for (int i = 0; i < steps; ++i) {
        // The speed is tested before the push, so it may pass the ceiling by what one step adds.
        // Above the ceiling the car coasts until it drops below again.
        if (glm::length(rb.velocity()) < ceiling) rb.addRelativeForce({0, 0, force});
        s.steps(1);
    }
}

}  // namespace

TEST(RailCars, PlacedCarIsSeatedAtRideHeightFacingAlongTheTrack) {
    // Placed a little off the track and askew: seated on it, facing +x.
    RailScene s(car("w00", {10, 1.2f, 0.8f}, 80));
    // Seating shows after a step. The track runs along x here, so the car keeps its x while z goes
    // from 0.8 to 0 and the yaw from 80 to 90.
    s.steps(1);
    GameObject& o = s.find("w00");
    EXPECT_TRUE(s.rail("w00").onRails());
    EXPECT_NEAR(o.position().x, 10.0f, 0.05f);
    EXPECT_NEAR(o.position().y, 0.87f, 1e-3f);
    EXPECT_NEAR(o.position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(o.eulerAngles().y, 90.0f, 0.01f);
    // Turned round where it stands: it now faces -x on the same spot.
    o.setEulerAngles({0, 270, 0});
    // Of the two directions along the track the car takes the one it already faces, so 270 stays
    // 270 and is not turned back to 90.
    s.steps(1);
    EXPECT_TRUE(s.rail("w00").onRails());
    EXPECT_NEAR(o.eulerAngles().y, 270.0f, 0.01f);
    EXPECT_NEAR(o.position().x, 10.0f, 0.05f);
}

TEST(RailCars, CarFarFromAnyTrackIsAFreeBody) {
    RailScene s(car("w00", {10, 0.87f, 4.0f}));
    // One second of falling. The car starts 4 m to the side, against 0.8 m in the seating test,
    // and is left to gravity.
    s.steps(50);
    EXPECT_FALSE(s.rail("w00").onRails());
    EXPECT_LT(s.find("w00").position().y, 0.0f);  // fell to the ground below
}

TEST(RailCars, CarDrivenRoundACurveAtNineMetresASecondStaysOnTheCentreLine) {
    RailScene s(car("w00", {5, 0.87f, 0}, 90, 200));
    RailCar& rc = s.rail("w00");
    float worst = 0, fastest = 0;
    for (int i = 0; i < 800; ++i) {
        // Driving one step per call lets the loop sample the bogies after each step, so a short
        // swing off the line in a curve is not missed.
        drive(s, "w00", 3000, 9.0f, 1);
        const auto [f, r] = bogiePoints(s.find("w00"), rc);
        worst = std::max({worst, s.offTrack(f), s.offTrack(r)});
        fastest = std::max(fastest, glm::length(s.body("w00").velocity()));
    }
    EXPECT_TRUE(rc.onRails());
    // Holds because drive() still pushes just below the ceiling; it proves the curves were tried
    // at full speed.
    EXPECT_GT(fastest, 9.0f);
    EXPECT_LT(worst, 0.01f);
    // It went round both curves: it is back on the straight south side or beyond.
    EXPECT_NE(rc.frontBogie().segment, s.segment("norte"));
}

TEST(RailCars, CoastingSpeedFollowsTheDragFormula) {
    RailScene s(car("w00", {5, 0.87f, 0}, 90, 200));
    RigidBody& rb = s.body("w00");
    s.steps(1);
    rb.setDrag(0.3f);
    rb.setVelocity({4, 0, 0});
    s.steps(60);
    // Drag multiplies the speed by 1 - 0.3 * 0.02 = 0.994 in a step, so 60 steps leave 4 *
    // 0.994^60, about 2.788 m/s. The continuous form 4 * exp(-0.36) gives about 2.791, which the
    // tolerance of one part in ten thousand would reject.
    const float expected = 4.0f * std::pow(1.0f - 0.3f * 0.02f, 60.0f);
    EXPECT_NEAR(glm::length(rb.velocity()), expected, expected * 1e-4f);
}

TEST(RailCars, FreeCarOnAFivePercentGradeAcceleratesAtGTimesSine) {
    RailScene s(car("w00", {60, 0.87f + 2.5f, 40}, 270, 200));
    s.steps(1);
    const float v0 = glm::length(s.body("w00").velocity());
    s.steps(50);
    // 50 steps of 0.02 s make 1 s, hence the division by 1. Starting from v0 leaves the seating
    // step out. The expected value is 9.81 * sin(atan(0.05)), about 0.49 m/s2.
    const float a = (glm::length(s.body("w00").velocity()) - v0) / 1.0f;
    const float expected = 9.81f * std::sin(std::atan(0.05f));
    EXPECT_NEAR(a, expected, expected * 0.02f);
    EXPECT_TRUE(s.rail("w00").onRails());
    // The slope angle is atan(0.05), about 2.9 degrees, so a limit of 2 shows the car tilts with
    // the track.
    EXPECT_GT(s.find("w00").eulerAngles().x, 2.0f);  // running downhill forwards: pitched nose down
}

TEST(RailCars, HeavyCarPushesThreeLightCarsRoundTheOvalInOrder) {
    RailScene s(car("w01", {29.5f, 0.87f, 0}) + "," + car("w02", {26.3f, 0.87f, 0}) + "," +
                car("w03", {23.1f, 0.87f, 0}) + "," + car("w00", {19.9f, 0.87f, 0}, 90, 200));
    // The pushed cars lose 0.5 * 0.02, or 1 %, of their speed in a step, which keeps them from
    // running far ahead of the pusher; nothing here couples them.
    for (const char* w : {"w01", "w02", "w03"}) s.body(w).setDrag(0.5f);
    // Loop distance of a car's middle, from node A round the loop.
    auto loopPosition = [&](const std::string& name) {
        const RailCar& rc = s.rail(name);
        float offset = 0;
        for (const char* id : {"norte", "curvaE", "curvaO"}) {
            const int seg = s.segment(id);
            if (rc.frontBogie().segment == seg) return offset + rc.frontBogie().s;
            offset += s.plan().segments[seg].length;
        }
        // Reached when the front bogie is on none of the three loop segments, such as the siding;
        // no place on the loop has this value.
        return -1000.0f;
    };
    const float loop = s.plan().segments[s.segment("norte")].length + s.plan().segments[s.segment("curvaE")].length +
                       s.plan().segments[s.segment("curvaO")].length;
    const char* order[] = {"w01", "w02", "w03", "w00"};
    float travelled = 0, last = loopPosition("w00");
    for (int i = 0; i < 3000; ++i) {
        drive(s, "w00", 2000, 6.0f, 1);
        const float now = loopPosition("w00");
        // Adding the loop length before fmod keeps the distance right where the count restarts at
        // node A. With a loop of 200 m, going from 199.9 to 0.1 gives fmod(0.2, 200) = 0.2 and not
        // -199.8.
        travelled += std::fmod(now - last + loop, loop);
        last = now;
        if (i % 25 != 0) continue;
        for (int k = 0; k + 1 < 4; ++k) {
            // Middle-to-middle distance to the next car behind, wrapped like the distance
            // travelled. The cars start 3.2 m apart: under 2.9 they would be pushed into each
            // other or out of order, over 12 the train has come apart.
            const float gap = std::fmod(loopPosition(order[k]) - loopPosition(order[k + 1]) + loop, loop);
            ASSERT_GT(gap, 2.9f) << order[k] << " behind " << order[k + 1] << " at step " << i;
            ASSERT_LT(gap, 12.0f) << order[k] << " left " << order[k + 1] << " at step " << i;
        }
        for (const char* w : order) ASSERT_TRUE(s.rail(w).onRails()) << w << " at step " << i;
    }
    // More than one full round, so the train also passes the point where the loop position starts
    // again from 0.
    EXPECT_GT(travelled, loop * 1.2f);
}

TEST(RailCars, FacingMoveFollowsTheActiveRoutePieceAndTrailingMoveJoinsTheTrunk) {
    struct Case {
        bool straightActive, curvedActive;
        const char* expect;
    };
    const Case cases[] = {
        {true, false, "curvaE"},
        {false, true, "apartadero"},
        {false, false, "curvaE"},  // neither open: the first branch
    };
    for (const Case& c : cases) {
        RailScene s(car("w00", {34, 0.87f, 0}, 90, 200));
        // Set before the car moves, since the piece that is active when a bogie reaches the switch
        // decides its branch. A new scene per case keeps one setting from leaking into the next.
        s.find("agujas1Recta").setActive(c.straightActive);
        s.find("agujas1Curva").setActive(c.curvedActive);
        s.steps(1);
        s.body("w00").setVelocity({5, 0, 0});
        s.steps(75);  // 7.5 m: over the switch, both bogies past it
        const RailCar& rc = s.rail("w00");
        EXPECT_EQ(rc.frontBogie().segment, s.segment(c.expect)) << c.expect;
        // The rear bogie reaches the switch later than the front one and must still take the same
        // branch, or the car would straddle two tracks.
        EXPECT_EQ(rc.rearBogie().segment, s.segment(c.expect)) << c.expect;
        EXPECT_TRUE(rc.onRails());
    }
    // Back out of the siding with only the main line open: onto the trunk all the same.
    RailScene s(car("w00", {50, 0.87f, 1.5f}, 270, 200));
    s.steps(1);
    ASSERT_EQ(s.rail("w00").frontBogie().segment, s.segment("apartadero"));
    // Closes the piece the car is about to run over. Coming from the branch side there is one way
    // on, so the active state must not matter.
    s.find("agujas1Curva").setActive(false);
    // Uses the car's own forward, as it is turned to face back towards the switch. 150 steps at 5
    // m/s give about 15 m, enough for both bogies to reach the trunk.
    s.body("w00").setVelocity(s.find("w00").forward() * 5.0f);
    s.steps(150);
    EXPECT_EQ(s.rail("w00").frontBogie().segment, s.segment("norte"));
    EXPECT_EQ(s.rail("w00").rearBogie().segment, s.segment("norte"));
    EXPECT_TRUE(s.rail("w00").onRails());
}

TEST(RailCars, ContactBeginsOnceAndTheEndRayReadsTheMarkerUnderIt) {
    RailScene s(car("w01", {31, 0.87f, 0}) + "," + car("w00", {24, 0.87f, 0}, 90, 200));
    s.find("w01").addComponent(std::make_unique<railProbe>(), "railProbe");
    s.body("w01").setKinematic(true);
    s.steps(1);
    s.body("w00").setVelocity({2, 0, 0});
    drive(s, "w00", 500, 3.0f, 150);  // runs into the parked car and keeps pushing
    EXPECT_EQ(s.find("w01").component<railProbe>().contacts, std::vector<std::string>{"w00"});
    EXPECT_EQ(s.find("w01").position().x, 31.0f);  // kinematic: exactly where it was
    // w01's front end stands over "tC1" (30 to 32 m along the first straight).
    EXPECT_EQ(Physics::raycastDownName(s.scene(), s.find("w01/pilotoF").position(), 0.8f).value_or(""), "via");
    // The middle, at x 31, is inside the marker's 30 to 32 m, while the rays from w01's front end
    // and w00's rear end read plain track.
    EXPECT_EQ(Physics::raycastDownName(s.scene(), s.find("w01").position(), 0.8f).value_or(""), "tC1");
    EXPECT_EQ(Physics::raycastDownName(s.scene(), s.find("w00/pilotoT").position(), 0.8f).value_or(""), "via");
}

TEST(RailCars, RaysReadMarkersBladesAndPlainTrack) {
    RailScene s;
    struct Case {
        Vec3 carOrigin;
        const char* expect;
    };
    // A ray from 0.87 reaches down to 0.07, enough to meet the track and what lies on it. From 5.0
    // it ends at 4.2, above everything there, and the missing hit becomes an empty name.
    const Case cases[] = {
        {{5, 0.87f, 0}, "via"},
        {{9.5f, 0.87f, 0}, "Metafinal"},
        {{31, 0.87f, 0}, "tC1"},
        {{41.5f, 0.87f, 0}, "agujas1Recta"},
        {{30, 5.0f, 0}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Physics::raycastDownName(s.scene(), c.carOrigin, 0.8f).value_or(""), c.expect) << c.expect;
    // No step is taken between the switch and the ray: the query must see the change at once and
    // find the other blade at the same spot.
    s.find("agujas1Recta").setActive(false);
    EXPECT_EQ(Physics::raycastDownName(s.scene(), {41.5f, 0.87f, 0}, 0.8f).value_or(""), "agujas1Curva");
    // The destination moved by a level set-up is read at its new place.
    s.find("Metafinal").setLocalPosition({20, 0.3f, 0});
    EXPECT_EQ(Physics::raycastDownName(s.scene(), {20, 0.87f, 0}, 0.8f).value_or(""), "Metafinal");
}

TEST(RailCars, BufferStopHoldsACarOnTheRailsAtTheEndOfTheSiding) {
    RailScene s(car("w00", {50, 0.87f, 1.5f}, 90, 200));
    ASSERT_NE(s.scene().findOrNull("tope101/boing1"), nullptr);
    s.find("tope101").addComponent(std::make_unique<railProbe>(), "railProbe");
    s.scene().service<PhysicsWorld>().markDirty();
    drive(s, "w00", 2000, 3.0f, 400);
    EXPECT_TRUE(s.rail("w00").onRails());
    // After 8 s of pushing the car would be near 3 m/s if it were free; being almost still with
    // the force on shows the stop holds it.
    EXPECT_LT(glm::length(s.body("w00").velocity()), 0.5f);
    EXPECT_EQ(s.find("tope101").component<railProbe>().contacts, std::vector<std::string>{"w00"});
}

TEST(RailCars, UpwardKickAndBareDeadEndDerailAKinematicCarStaysPut) {
    {
        RailScene s(car("w00", {10, 0.87f, 0}, 90, 200));
        s.steps(1);
        // A kick straight up, strong enough to lift the car off its track. The 3 s that follow
        // give it time to land, below ride height but not through the ground.
        s.body("w00").addRelativeImpulse({0, 1000, 0});
        s.steps(150);
        EXPECT_FALSE(s.rail("w00").onRails());
        EXPECT_LT(s.find("w00").position().y, 0.87f);  // came down again, on the ballast
        EXPECT_GT(s.find("w00").position().y, -1.0f);
    }
    {
        // This track ends 4.75 m up with no buffer stop. At 4 m/s for 3 s the car covers about 12
        // m, runs off the end and must finish lower than the track.
        RailScene s(car("w00", {110, 0.87f + 4.75f, 40}, 90, 200));
        s.steps(1);
        s.body("w00").setVelocity({4, 0, 0});
        s.steps(150);
        EXPECT_FALSE(s.rail("w00").onRails());
        EXPECT_GT(s.find("w00").position().x, 120.0f);
        EXPECT_LT(s.find("w00").position().y, 4.75f);
    }
    {
        RailScene s(car("w00", {110, 0.87f + 4.75f, 40}, 90, 200));
        s.steps(1);
        s.body("w00").setKinematic(true);
        const Vec3 p = s.find("w00").position();
        const Quat q = s.find("w00").rotation();
        // The same kick that derails a free car above. A kinematic car ignores it, so the pose is
        // compared exactly.
        s.body("w00").addRelativeImpulse({0, 1000, 0});
        s.steps(100);
        EXPECT_EQ(s.find("w00").position(), p);
        EXPECT_EQ(s.find("w00").rotation(), q);
        EXPECT_TRUE(s.rail("w00").onRails());
    }
}

TEST(RailCars, TwoThousandStepsRunTwiceAreBitIdentical) {
    auto run = [] {
        RailScene s(car("w01", {29.5f, 0.87f, 0}) + "," + car("w02", {26.3f, 0.87f, 0}) + "," +
                    car("w00", {19.9f, 0.87f, 0}, 90, 200));
        std::vector<float> trace;
        for (int i = 0; i < 2000; ++i) {
            // The blade change and the small kick happen mid-run, so that switching and disturbed
            // motion are covered by the comparison too.
            if (i == 700) s.find("agujas1Recta").setActive(false);
            if (i == 1400) s.body("w00").addRelativeImpulse({0, 50, 0});
            drive(s, "w00", 1500, 7.0f, 1);
            for (const char* w : {"w00", "w01", "w02"}) {
                const GameObject& o = s.find(w);
                const Vec3 p = o.position(), v = s.body(w).velocity();
                const Quat q = o.rotation();
                trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z});
            }
        }
        return trace;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares bits, not values: even 0 against -0 would fail. The trace holds 2000 steps * 3 cars
    // * 10 floats = 60000 numbers; the sizes are checked first because memcmp reads the same
    // length from both.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(RailCars, CarDestroyedByALevelSetUpLeavesTheRails) {
    RailScene s(car("w01", {10, 0.87f, 0}) + "," + car("w02", {14, 0.87f, 0}));
    s.find("w02").destroy();
    // destroy() is followed by the flush so that w02 is gone before w01 moves; a car still on the
    // network would block the way at x 14.
    s.scene().flushDestroyed();
    s.body("w01").setVelocity({3, 0, 0});
    s.steps(100);
    EXPECT_EQ(s.net().cars().size(), 1u);
    EXPECT_TRUE(s.rail("w01").onRails());
    EXPECT_GT(s.find("w01").position().x, 14.0f);  // ran through where w02 stood
}

// A parked car falls asleep; the game's sideways and downward pushes (a wagon's own
// behaviour sends them every frame) do not wake it, its rails hold it; the train
// running into it does, and pushes it along the track.
TEST(RailCars, ParkedCarAsleepIsWokenAndPushedByTheTrainButNotBySidewaysPushes) {
    RailScene s(car("w01", {31, 0.87f, 0}) + "," + car("w00", {24, 0.87f, 0}, 90, 200));
    s.find("w01").addComponent(std::make_unique<railProbe>(), "railProbe");
    s.steps(80);
    ASSERT_FALSE(s.body("w01").awake());
    ASSERT_FALSE(s.body("w00").awake());
    const Vec3 parked = s.find("w01").position();
    for (int i = 0; i < 50; ++i) {
        // The push has a sideways and a downward part but 0 along z, the direction of the track,
        // so nothing in it could move the car along its rails.
        s.body("w01").addRelativeForce({-0.2f, -20, 0});
        s.steps(1);
    }
    EXPECT_FALSE(s.body("w01").awake());
    EXPECT_EQ(s.find("w01").position(), parked);

    // The forward force wakes w00 itself; w01 gets no force and is woken by the contact.
    drive(s, "w00", 500, 3.0f, 150);
    EXPECT_EQ(s.find("w01").component<railProbe>().contacts, std::vector<std::string>{"w00"});
    EXPECT_GT(s.find("w01").position().x, parked.x + 0.5f);
    EXPECT_TRUE(s.rail("w01").onRails());
    // Lowers the car's middle by the ride height to get a point at rail level. Plain world y is
    // enough because the track is level here.
    EXPECT_LT(s.offTrack(s.find("w01").position() - Vec3(0, 0.87f, 0)), 0.01f);
}

// Placed by game code, or pushed along its track, a sleeping car wakes.
TEST(RailCars, SleepingCarPlacedOrPushedAlongItsTrackWakes) {
    RailScene s(car("w00", {31, 0.87f, 0}));
    s.steps(80);
    ASSERT_FALSE(s.body("w00").awake());
    // The same off-track spot as in the seating test: the car must wake and also be seated again,
    // not stay where it was put.
    s.find("w00").setPosition({10, 1.2f, 0.8f});
    s.steps(1);
    EXPECT_TRUE(s.body("w00").awake());
    EXPECT_TRUE(s.rail("w00").onRails());
    EXPECT_NEAR(s.find("w00").position().x, 10.0f, 0.05f);
    EXPECT_NEAR(s.find("w00").position().y, 0.87f, 1e-3f);
    EXPECT_NEAR(s.find("w00").position().z, 0.0f, 1e-3f);
    s.steps(80);
    ASSERT_FALSE(s.body("w00").awake());
    // A small force, but along the track. It wakes the car, where the larger downward push of 20
    // in the test above does not.
    s.body("w00").addRelativeForce({0, 0, 5});
    s.steps(1);
    EXPECT_TRUE(s.body("w00").awake());
    EXPECT_GT(s.find("w00").position().x, 10.0f);
}
