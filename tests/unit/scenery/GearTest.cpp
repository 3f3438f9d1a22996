// The running gear: driving wheels, rods and steam of the locomotive, the wagons'
// wheels and the two wheel sounds.
#include "platform/app/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneLoader.h"
#include "scenery/giroRuedasVapor.h"
#include "state/g.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chuchu;

namespace {

const std::filesystem::path kGear = std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures/scenery/gear.json";
constexpr float kFrame = 1.0f / 30;

class Gear : public ::testing::Test {
protected:
    void SetUp() override {
        g::resetToProgramStart();
        g::juego = 1;
        g::direccion = 1;
        g::moveSpeedMax = 8;
        engine_.adoptScene(SceneLoader::loadFile(kGear, "escena02"));
    }
    GameObject& obj(const std::string& name) { return engine_.scene().find(name); }
    AudioSource& steam() { return obj("ruedaMaster").component<AudioSource>(); }
    void frame() { engine_.frame(kFrame); }

    Engine engine_;
};

bool sameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }

}  // namespace

TEST_F(Gear, DrivingWheelTurnsWithSpeedAndDirection) {
    for (int direccion : {1, -1}) {
        SetUp();
        g::direccion = direccion;
        g::moveSpeed = 4;
        GameObject& master = obj("ruedaMaster");
        const Quat before = master.localRotation();
        frame();
        // 1.5 radians per second for each m/s: about -11.46 degrees in one frame forward.
        const float step = 4 * -57.29578f * direccion * 1.5f * kFrame;
        EXPECT_NEAR(g::anguloGiro.x, step, 1e-4f);
        EXPECT_TRUE(sameRotation(master.localRotation(), before * eulerToQuat({step, 0, 0}))) << direccion;
        // The second wheel turns as one with the first.
        EXPECT_TRUE(sameRotation(obj("ruedaSlave").rotation(), master.rotation()));
    }
}

TEST_F(Gear, RodsFollowTheWheel) {
    g::moveSpeed = 3;
    for (int i = 0; i < 7; ++i) frame();
    const float theta = obj("ruedaMaster").localEulerAngles().x;
    const Vec3 expected = obj("gizmoVarillas").localPosition() + Vec3(0, 0, 0.2f * std::sin(theta * kDegToRad));
    EXPECT_NEAR(glm::distance(obj("varillas").localPosition(), expected), 0.0f, 1e-5f);
    EXPECT_GT(std::abs(std::sin(theta * kDegToRad)), 0.1f);  // the rod has moved off its centre

    const auto aims = [&](const char* rod, const char* target) {
        const Vec3 to = glm::normalize(obj(target).position() - obj(rod).position());
        return glm::dot(obj(rod).forward(), to);
    };
    EXPECT_GT(aims("biela", "pivote2"), 0.9999f);
    EXPECT_GT(aims("varillas2", "centroBiela"), 0.9999f);
}

TEST_F(Gear, SteamPitchAndVolumeFollowTheSpeed) {
    struct Case {
        float speed;
        float pitch;   // expected pitch (unchanged: the fixture's 1.0)
        float volume;  // expected volume as set (the source plays it within 0..1)
    };
    const Case cases[] = {{0.3f, 1.0f, 0.0f}, {0, 1.0f, 0.0f}, {4, 0.8f, 0.5f}, {10.4f, 1.6f, 1.3f}, {20, 1.6f, 2.5f}};
    for (const Case& c : cases) {
        SetUp();
        g::moveSpeed = c.speed;
        frame();
        EXPECT_NEAR(steam().pitch, c.pitch, 1e-5f) << "speed " << c.speed;
        EXPECT_NEAR(steam().volume, c.volume, 1e-5f) << "speed " << c.speed;
    }
}

TEST_F(Gear, LocomotiveGearFreezesWhenPlayStops) {
    g::moveSpeed = 4;
    frame();
    for (int phase : {0, 9}) {
        g::juego = phase;
        const Quat wheel = obj("ruedaMaster").localRotation();
        const Vec3 rod = obj("varillas").localPosition();
        steam().setVolume(0);  // what a verdict does to the steam
        frame();
        EXPECT_TRUE(sameRotation(obj("ruedaMaster").localRotation(), wheel)) << "phase " << phase;
        EXPECT_EQ(obj("varillas").localPosition(), rod);
        EXPECT_EQ(steam().volume, 0.0f);
    }
}

TEST_F(Gear, WagonWheelsTakeTheirSenseFromTheTrain) {
    // An uncoupled wagon rolling back while the train is set forward still turns its
    // wheels the forward way; the sense comes from direccion alone, in any phase.
    struct Case {
        int direccion;
        float move;
        int phase;
        float degrees;
    };
    const Case cases[] = {{1, 0.5f, 1, -40}, {1, -0.5f, 1, -40}, {-1, 0.5f, 1, 40}, {-1, -0.5f, 9, 40},
                          {1, 0.25f, 0, -20}, {1, 0.0f, 1, 0}};
    for (const Case& c : cases) {
        SetUp();
        g::direccion = c.direccion;
        g::juego = c.phase;
        GameObject& wagon = obj("w01");
        const Quat before = obj("w01/rueda1").localRotation();
        wagon.setPosition(wagon.position() + Vec3(0, 0, c.move));
        frame();
        const Quat expected = before * eulerToQuat({c.degrees, 0, 0});
        EXPECT_TRUE(sameRotation(obj("w01/rueda1").localRotation(), expected))
            << "direccion " << c.direccion << " move " << c.move;
        EXPECT_TRUE(sameRotation(obj("w01/rueda2").localRotation(), expected));
    }
}

TEST_F(Gear, WheelSoundsFadeTowardTopSpeed) {
    g::moveSpeedMax = 4;
    g::juego = 0;  // they follow the speed in any phase
    struct Case {
        float speed;
        float ruedaEsclava;
        float sonidoRuedaEsclava;
    };
    // The fixture's volumes are 0.77 and 0.66: at a crawl and at rest the wheels fall silent.
    const Case cases[] = {{1, 3, 0.3f}, {2.5f, 1.5f, 0}, {3.5f, 0.5f, 0}, {0.2f, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SetUp();
        g::moveSpeedMax = 4;
        g::moveSpeed = c.speed;
        frame();
        EXPECT_NEAR(obj("sonidos").component<AudioSource>().volume, c.ruedaEsclava, 1e-5f) << c.speed;
        EXPECT_NEAR(obj("sonidos2").component<AudioSource>().volume, c.sonidoRuedaEsclava, 1e-5f) << c.speed;
    }
}
