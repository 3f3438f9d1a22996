#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>

using namespace chuchu;

namespace {

Vec3 rotated(const Vec3& euler, const Vec3& v) { return eulerToQuat(euler) * v; }

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Conventions, YawPitchAndReadBack) {
    expectNear(rotated({0, 90, 0}, {0, 0, 1}), {1, 0, 0});   // yaw 90: +z turns to +x
    EXPECT_LT(rotated({5, 0, 0}, {0, 0, 1}).y, 0.0f);       // pitch +5 tilts the nose down
    const Vec3 e = quatToEuler(eulerToQuat({-1, 0, 0}));
    EXPECT_NEAR(e.x, 359.0f, 1e-3f);  // read back in [0, 360)
    EXPECT_NEAR(e.x - 360.0f, -1.0f, 1e-3f);
}

TEST(Conventions, EulerRoundTripAndOrder) {
    const Vec3 angles[] = {{10, 20, 30}, {350, 5, 180}, {45, 270, 90}, {0, 359, 0}};
    for (const Vec3& a : angles) {
        const Quat q = eulerToQuat(a);
        const Quat back = eulerToQuat(quatToEuler(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
    }
    // z, then x, then y: roll first, so a roll of 90 then a yaw of 90 sends +x to -z... check a known case
    expectNear(rotated({0, 90, 90}, {1, 0, 0}), glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)) *
                                                 (glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)) * Vec3(1, 0, 0)));
}

TEST(SceneGraph, WorldTransformsRotateAndLookAt) {
    Scene s("t");
    GameObject& parent = s.createObject("parent");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalEulerAngles({0, 90, 0});
    parent.setLocalScale({-1, 1, 1});
    GameObject& child = parent.addChild("child");
    child.setLocalPosition({0, 0, 2});
    expectNear(child.position(), {12, 0, 0});
    child.setPosition({10, 3, 0});
    expectNear(child.localPosition(), {0, 3, 0});

    GameObject& o = s.createObject("o");
    o.rotate({0, 90, 0});
    o.rotate({10, 0, 0});  // pitch in its own frame: the nose dips while facing +x
    const Vec3 f = o.forward();
    EXPECT_GT(f.x, 0.9f);
    EXPECT_LT(f.y, 0.0f);

    o.setLocalPosition({0, 0, 0});
    o.lookAt({0, 0, -5});
    expectNear(o.forward(), {0, 0, -1});
    expectNear(o.up(), {0, 1, 0});
}

TEST(SceneGraph, FindByNameAndPathActiveAndDeferredDestroy) {
    Scene s("t");
    GameObject& car = s.createObject("w00");
    GameObject& pilot = car.addChild("pilotoF");
    GameObject& other = s.createObject("w01");
    other.addChild("pilotoF");
    EXPECT_EQ(s.findOrNull("pilotoF"), &pilot);
    EXPECT_EQ(s.findOrNull("w01/pilotoF"), other.children()[0].get());
    EXPECT_EQ(s.findOrNull("w01/none"), nullptr);
    EXPECT_EQ(s.findOrNull(""), nullptr);

    car.setActive(false);
    EXPECT_FALSE(pilot.activeInHierarchy());
    EXPECT_TRUE(pilot.activeSelf());
    EXPECT_EQ(s.findOrNull("w00"), &car);  // inactive objects are still found

    const auto id = pilot.id();
    car.destroy();
    EXPECT_EQ(s.findOrNull("w00"), nullptr);  // gone for lookups at once
    EXPECT_NE(s.objectByIdOrNull(id), nullptr);  // but alive until the step ends
    s.flushDestroyed();
    EXPECT_EQ(s.objectByIdOrNull(id), nullptr);
    EXPECT_EQ(s.roots().size(), 1u);
}

// Lookups are remembered between calls: each change of the tree must show in the
// next answer, misses included (a name asked for before its object exists).
TEST(SceneGraph, RememberedLookupsFollowEveryChangeOfTheTree) {
    Scene s("t");
    GameObject& a = s.createObject("a");
    EXPECT_EQ(s.findOrNull("w03"), nullptr);
    EXPECT_EQ(s.findOrNull("a/w03"), nullptr);

    struct Case {
        const char* change;
        std::function<void()> apply;
        const char* name;
        std::function<GameObject*()> expected;
    };
    GameObject* made = nullptr;
    GameObject* top = nullptr;
    const Case cases[] = {
        {"made", [&] { made = &a.addChild("w03"); }, "w03", [&] { return made; }},
        {"made, by path", [] {}, "a/w03", [&] { return made; }},
        {"renamed", [&] { made->setName("w04"); }, "w03", [] { return nullptr; }},
        {"found by its new name", [] {}, "w04", [&] { return made; }},
        {"one of the same name made ahead of it", [&] { top = &s.createObject("w04"); }, "w04", [&] { return top; }},
        {"that one destroyed", [&] { top->destroy(); }, "w04", [&] { return made; }},
        {"and swept away", [&] { s.flushDestroyed(); }, "w04", [&] { return made; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        (void)s.findOrNull(c.name);  // remembered before the change
        c.apply();
        EXPECT_EQ(s.findOrNull(c.name), c.expected());
    }
}
