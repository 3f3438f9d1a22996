// The steady pushes of the scenery behaviours, on real bodies.
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneLoader.h"
#include "scenery/ovejas.h"
#include "state/g.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {

const std::filesystem::path kPushes = std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures/scenery/pushes.json";

class Pushes : public ::testing::Test {
protected:
    void SetUp() override {
        g::resetToProgramStart();
        ModuleRegistry::install(engine_, {"physics", "audio"});
        engine_.adoptScene(SceneLoader::loadFile(kPushes, "escena02"));
    }
    GameObject& obj(const std::string& name) { return engine_.scene().find(name); }
    // The velocity in the body's own axes.
    Vec3 localVelocity(const std::string& name) {
        return glm::inverse(obj(name).rotation()) * obj(name).component<RigidBody>().velocity();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.frame(1.0f / 30);
    }

    Engine engine_;
};

}  // namespace

TEST_F(Pushes, WagonsDriftLeftAndOnlyLightOnesArePressedDown) {
    frames(3);
    const Vec3 light = localVelocity("wLigero");
    const Vec3 heavy = localVelocity("wPesado");
    EXPECT_LT(light.x, 0.0f);
    EXPECT_LT(heavy.x, 0.0f);
    // The same push per kilogram sideways, whatever the mass.
    EXPECT_NEAR(light.x, heavy.x, 1e-4f);
    EXPECT_LT(light.y, -0.1f);
    EXPECT_NEAR(heavy.y, 0.0f, 1e-5f);
}

TEST_F(Pushes, TheTrainPassingMakesTheSheepJump) {
    // Waiting phase: no hop of its own, but a body in its trigger volume still counts.
    g::juego = 0;
    obj("oveja").component<ovejas>().onTriggerEnter(obj("wLigero"));
    frames(2);
    const Vec3 v = obj("oveja").component<RigidBody>().velocity();
    EXPECT_GT(v.y, 0.0f);
    // The jump leans forward and to the side as well: (0.3, 1, 0.2).
    EXPECT_NEAR(v.x / v.y, 0.3f, 1e-3f);
    EXPECT_NEAR(v.z / v.y, 0.2f, 1e-3f);
}

TEST_F(Pushes, RightingPushTurnsATippedSheep) {
    GameObject& sheep = obj("oveja");
    sheep.setLocalEulerAngles({90, 0, 0});  // nose down, z 0: not the full jump
    frames(1);
    sheep.component<ovejas>().verifica();
    frames(2);
    const RigidBody& body = sheep.component<RigidBody>();
    EXPECT_GT(body.velocity().y, 0.0f);
    EXPECT_GT(glm::length(body.angularVelocity()), 0.01f);  // pushed off its centre
}
