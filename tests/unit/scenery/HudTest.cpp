// The HUD instruments: the speedometer needle, the coal counter and the live mini-map.
#include "platform/app/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiText.h"
#include "state/g.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {

const std::filesystem::path kHud = std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures/scenery/hud.json";

class Hud : public ::testing::Test {
protected:
    void SetUp() override {
        g::resetToProgramStart();
        engine_.adoptScene(SceneLoader::loadFile(kHud, "escena02"));
    }
    GameObject& obj(const std::string& name) { return engine_.scene().find(name); }
    std::string coalLabel() { return obj("textTime").component<UiText>().getText(); }
    void frame() { engine_.frame(1.0f / 30); }

    Engine engine_;
};

void expectRotation(const GameObject& o, const Vec3& euler, const std::string& what) {
    EXPECT_NEAR(std::abs(glm::dot(o.rotation(), eulerToQuat(euler))), 1.0f, 1e-6f) << what;
}

}  // namespace

TEST_F(Hud, NeedleTurnsFifteenDegreesPerUnitUpToHalfATurn) {
    const std::pair<float, float> cases[] = {{0, 0}, {6, -90}, {12, -180}, {20, -180}, {1.5f, -22.5f}};
    for (const auto& [speed, angle] : cases) {
        g::moveSpeed = speed;
        frame();
        expectRotation(obj("aguja"), {0, 0, angle}, "speed " + std::to_string(speed));
    }
}

TEST_F(Hud, CoalBurnsPerFrameOnlyWhileTheLevelRuns) {
    g::juego = 1;
    const std::pair<float, float> burns[] = {{0, 0.002f}, {0.5f, 0.002f}, {1, 0.002f}, {5, 0.01f}, {12, 0.024f}};
    for (const auto& [speed, burn] : burns) {
        g::moveSpeed = speed;
        g::crono = 100;
        frame();
        EXPECT_FLOAT_EQ(g::crono, 100 - burn) << "speed " << speed;
        EXPECT_EQ(coalLabel(), "100");
    }

    // Waiting or over: nothing burns and the label keeps what it shows.
    for (int phase : {0, 9}) {
        g::juego = phase;
        g::crono = 55.5f;
        frame();
        EXPECT_EQ(g::crono, 55.5f) << "phase " << phase;
        EXPECT_EQ(coalLabel(), "100") << "phase " << phase;
    }
}

TEST_F(Hud, CoalCounterRoundsHalvesToEven) {
    g::juego = 1;
    // At 125 m/s a frame burns exactly 0.25, so the reserve lands on these values.
    g::moveSpeed = 125;
    const std::pair<float, const char*> cases[] = {{10.4f, "10"}, {10.6f, "11"}, {2.5f, "2"},  {3.5f, "4"},
                                                   {-0.4f, "0"},  {-0.5f, "0"},  {-0.6f, "-1"}, {-1.5f, "-2"},
                                                   {0.0f, "0"}};
    for (const auto& [left, shown] : cases) {
        g::crono = left + 0.25f;
        frame();
        EXPECT_EQ(coalLabel(), shown) << "reserve " << left;
    }
}

TEST_F(Hud, MapMarkersFollowTheirObjectsEveryFrame) {
    g::mapa = 1;
    frame();
    EXPECT_EQ(g::mapa, 0);  // a refresh request is taken
    const Vec3 pw00 = obj("pw00").localPosition();
    EXPECT_FLOAT_EQ(pw00.x, 140.0f);
    EXPECT_FLOAT_EQ(pw00.y, 80.0f);
    EXPECT_FLOAT_EQ(pw00.z, 3.0f);  // the marker keeps its depth
    EXPECT_FLOAT_EQ(obj("pwm").localPosition().x, 10 * 1.77f + 140);
    EXPECT_FLOAT_EQ(obj("pwm").localPosition().y, -20 * 1.81f + 80);
    EXPECT_FLOAT_EQ(obj("pw01").localPosition().x, 5 * 1.77f + 140);
    EXPECT_FLOAT_EQ(obj("pw02").localPosition().y, 4 * 1.81f + 80);
    EXPECT_FLOAT_EQ(obj("pw03").localPosition().x, 3 * 1.77f + 140);
    EXPECT_FLOAT_EQ(obj("pw03").localPosition().y, 30 * 1.81f + 80);
    EXPECT_FLOAT_EQ(obj("pw03").localPosition().z, 3.0f);

    // The locomotive runs: its marker follows without being asked.
    obj("w00").setLocalPosition({2, 0.87f, 4});
    frame();
    EXPECT_FLOAT_EQ(obj("pw00").localPosition().x, 2 * 1.77f + 140);
    EXPECT_FLOAT_EQ(obj("pw00").localPosition().y, 4 * 1.81f + 80);
}

TEST_F(Hud, MapHidesTheMarkersOfRemovedCars) {
    // A tutorial level removes wagons but its scene keeps their markers.
    obj("w01").destroy();
    obj("w02").setActive(false);
    frame();
    frame();
    EXPECT_FALSE(obj("pw01").activeSelf());
    EXPECT_FALSE(obj("pw02").activeSelf());
    EXPECT_TRUE(obj("pw00").activeSelf());
    EXPECT_TRUE(obj("pw03").activeSelf());

    // Level 5 removes the fourth car and its marker together.
    obj("w03").destroy();
    obj("pw03").destroy();
    frame();
    frame();
    EXPECT_EQ(engine_.scene().findOrNull("pw03"), nullptr);
    EXPECT_TRUE(obj("pwm").activeSelf());
}
