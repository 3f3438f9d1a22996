// The figures by the line: the sheep's hops and bleats, the girl and the billboards
// that turn toward the viewer.
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/script/ScriptHooks.h"
#include "scenery/ovejas.h"
#include "state/g.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {

const std::filesystem::path kFigures = std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures/scenery/figures.json";
// Frames of a quarter second: sums of them are exact, so "equal" means equal.
constexpr float kQuarter = 0.25f;

class Figures : public ::testing::Test {
protected:
    void SetUp() override {
        g::resetToProgramStart();
        ModuleRegistry::install(engine_, {"audio"});
        engine_.adoptScene(SceneLoader::loadFile(kFigures, "escena02"));
    }
    GameObject& obj(const std::string& name) { return engine_.scene().find(name); }
    ovejas& sheep() { return obj("oveja").component<ovejas>(); }
    int bleats() {
        std::string why;
        const auto v = (*ScriptHooks::functionOrNull("heard"))(engine_.scene(), "balido", why);
        return v ? static_cast<int>(v->num) : -1;
    }

    Engine engine_;
};

}  // namespace

TEST_F(Figures, EachSheepKeepsItsOwnPeriod) {
    EXPECT_GE(sheep().cronoOveja, 3.0f);
    EXPECT_LE(sheep().cronoOveja, 5.5f);
    EXPECT_EQ(sheep().fuerzaSalto1, 7500.0f);
}

TEST_F(Figures, SheepCheckNeedsMoreThanItsPeriod) {
    g::juego = 1;
    sheep().cronoOveja = 0.5f;
    engine_.frame(kQuarter);
    engine_.frame(kQuarter);
    EXPECT_EQ(sheep().crono, 0.5f);  // equal to the period: not yet
    engine_.frame(kQuarter);
    EXPECT_EQ(sheep().crono, 0.0f);  // past it: checked, and the timer restarts
}

TEST_F(Figures, SheepRestBeforeAndAfterTheLevelButStillReactToTheTrain) {
    for (int phase : {0, 9}) {
        SetUp();
        g::juego = phase;
        sheep().cronoOveja = 0.5f;
        for (int i = 0; i < 8; ++i) engine_.frame(kQuarter);
        EXPECT_EQ(sheep().crono, 0.0f) << "phase " << phase;

        sheep().crono = 0.4f;
        sheep().onTriggerEnter(obj("cartel"));
        EXPECT_EQ(bleats(), 1) << "phase " << phase;
        EXPECT_EQ(sheep().crono, 0.0f);
    }
}

TEST_F(Figures, TippedSheepPushesItselfUpUnlessLyingOnItsSide) {
    // The righting push is the only branch that draws fuerzaSalto2.
    struct Case {
        Vec3 euler;
        bool righting;
    };
    const Case cases[] = {
        {{0, 0, 0}, false},   // upright: the full jump
        {{0, 0, 75}, false},  // on its side, z between 70 and 290: the full jump too
        {{0, 0, 285}, false},
        {{0, 0, 65}, true},   // tipped, z at most 70: the smaller push
        {{0, 0, 295}, true},
        {{90, 0, 0}, true},   // nose down, z 0
    };
    for (const Case& c : cases) {
        SetUp();
        obj("oveja").setLocalEulerAngles(c.euler);
        sheep().fuerzaSalto2 = 0;
        sheep().verifica();
        if (c.righting) {
            EXPECT_GE(sheep().fuerzaSalto2, 7500.0f / 9.9f - 0.01f) << c.euler.x << "," << c.euler.z;
            EXPECT_LE(sheep().fuerzaSalto2, 1250.0f + 0.01f);
        } else {
            EXPECT_EQ(sheep().fuerzaSalto2, 0.0f) << c.euler.x << "," << c.euler.z;
        }
        EXPECT_EQ(sheep().crono, 0.0f);
    }
}

TEST_F(Figures, GirlAndBillboardsFaceTheirTargets) {
    engine_.frame(1.0f / 30);
    // The girl turns about the vertical only; her figure keeps its own tilt.
    GameObject& girl = obj("nina");
    const Vec3 toCamera = obj("camaraVista").position() - girl.position();
    EXPECT_GT(glm::dot(girl.forward(), glm::normalize(toCamera)), 0.9999f);
    const float yaw = girl.eulerAngles().y;
    EXPECT_NEAR(std::abs(glm::dot(obj("figura").rotation(), eulerToQuat({10, yaw, 5}))), 1.0f, 1e-5f);

    const auto faces = [&](const char* who, const char* target) {
        const Vec3 to = glm::normalize(obj(target).position() - obj(who).position());
        return glm::dot(obj(who).forward(), to);
    };
    EXPECT_GT(faces("cartel", "gizmoCamara"), 0.9999f);
    EXPECT_GT(faces("veleta", "Metafinal"), 0.9999f);
}
