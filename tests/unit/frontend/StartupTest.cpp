// The start-up scene: what the run starts with, the language, the running gear of
// the start-up train and the moment it leaves for the menu.
#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/Preferences.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneLoader.h"
#include "state/d.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace chuchu;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures/frontend";

std::array<std::string, 23> slots() {
    std::array<std::string, 23> out;
    for (int i = 0; i < 23; ++i) out[static_cast<std::size_t>(i)] = *d::textoOrNull(i + 1);
    return out;
}

// The texts one loader leaves after the English base, as the start-up should.
std::array<std::string, 23> textsOf(void (d::*loader)()) {
    d probe;
    probe.leeDatosEnglish();
    if (loader) (probe.*loader)();
    return slots();
}

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        d::resetToProgramStart();
        Preferences::openInMemory();
        App::clearLanguageOverride();
        App::setLanguageOverride("English");
        Log::clearCaptured();
        previousRoot_ = dataRoot();
        // "menu" then loads the small menu of the fixtures.
        setDataRoot(kFixtures);
    }
    void TearDown() override {
        App::clearLanguageOverride();
        setDataRoot(previousRoot_);
    }

    // The start-up scene, with its train at `x` on the line toward the arrival point.
    void start(float x = 6.0f) {
        std::string error;
        ASSERT_TRUE(engine_.loadSceneNow("startup", error)) << error;
        train().setPosition({x, 0, 0});
    }
    GameObject& train() { return engine_.scene().find("trenArranque"); }

    Engine engine_;
    std::filesystem::path previousRoot_;
};

}  // namespace

TEST_F(StartUp, UnlockedLevelsReadFromTheStore) {
    // A missing key is level 1; a damaged value reads as the nearest of 1 and 8.
    struct Case {
        std::optional<int> stored;
        int expected;
        bool logged;
    };
    const Case cases[] = {{std::nullopt, 1, false}, {0, 1, false}, {5, 5, false}, {8, 8, false},
                          {-3, 1, true},         {12, 8, true},  {1, 1, false}};
    for (const Case& c : cases) {
        d::resetToProgramStart();
        Preferences::openInMemory();
        if (c.stored) Preferences::setInt("nivelMax", *c.stored);
        Log::clearCaptured();
        const bool quiet = Log::setQuiet(true);
        start();
        Log::setQuiet(quiet);
        const std::string stored = c.stored ? std::to_string(*c.stored) : "none";
        EXPECT_EQ(d::nivelMax, c.expected) << "stored " << stored;
        EXPECT_EQ(Log::captured().find("nivelMax") != std::string::npos, c.logged) << "stored " << stored;
        // Reading never writes: the damaged value is left for a grown-up to see.
        EXPECT_EQ(Preferences::saveCount(), 0);
    }
}

TEST_F(StartUp, AsksForThirtyFramesAndNoScreenSleep) {
    App::setTargetFrameRate(60);
    start();
    EXPECT_EQ(App::targetFrameRate(), 30);
    EXPECT_FALSE(App::screenSleepAllowed());
}

TEST_F(StartUp, LanguageTable) {
    struct Case {
        const char* system;
        void (d::*loader)();
    };
    const Case cases[] = {
        {"Spanish", &d::leeDatosSpanish},
        {"Russian", &d::leeDatosRuso},
        {"French", &d::leeDatosFrances},
        {"Portuguese", &d::leeDatosPortugues},
        {"German", &d::leeDatosAleman},
        {"Japanese", &d::leeDatosJapones},
        {"Chinese", &d::leeDatosChinoSimplificado},
        {"ChineseSimplified", &d::leeDatosChinoSimplificado},
        {"ChineseTraditional", &d::leeDatosChinoTradicional},
        {"Italian", &d::leeDatosItaliano},
        {"Indonesian", &d::leeDatosIndonesio},
        {"English", nullptr},
        {"Dutch", nullptr},
        {"Unknown", nullptr},
        {"spanish", nullptr},  // the names are compared exactly
    };
    const auto english = textsOf(nullptr);
    for (const Case& c : cases) {
        const auto expected = textsOf(c.loader);
        if (c.loader) {
            EXPECT_NE(expected, english) << c.system << ": its loader should change the texts";
        }
        d::resetToProgramStart();
        App::setLanguageOverride(c.system);
        start();
        EXPECT_EQ(d::idiomaTipo, c.system);
        EXPECT_EQ(slots(), expected) << c.system;
    }
}

TEST_F(StartUp, WheelsTurnByDistanceWhicheverWayTheTrainRuns) {
    start(6.0f);
    GameObject& master = *train().findChildOrNull("ruedaMaster");
    GameObject& slave = *train().findChildOrNull("ruedaSlave");
    const Quat startMaster = master.localRotation();

    // Standing still: no turn.
    engine_.frame(1.0f / 30);
    EXPECT_NEAR(std::abs(glm::dot(master.localRotation(), startMaster)), 1.0f, 1e-6f);

    // 0.1 forward then 0.1 back: -10 degrees each, the same sense both times.
    train().setPosition({5.9f, 0, 0});
    engine_.frame(1.0f / 30);
    train().setPosition({6.0f, 0, 0});
    engine_.frame(1.0f / 30);
    const Quat expected = startMaster * eulerToQuat({-20.0f, 0, 0});
    EXPECT_NEAR(std::abs(glm::dot(master.localRotation(), expected)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(slave.localRotation(), expected)), 1.0f, 1e-5f);

    // The rod points at its pivot.
    GameObject& rod = engine_.scene().find("biela");
    const Vec3 toPivot = glm::normalize(engine_.scene().find("pivote2").position() - rod.position());
    EXPECT_GT(glm::dot(rod.forward(), toPivot), 0.9999f);
}

TEST_F(StartUp, MenuFourSecondsAfterArrivalEvenIfTheTrainRunsOn) {
    Preferences::setInt("nivelMax", 3);
    start(-1.0f);
    double arrivedAt = -1;
    double menuAt = -1;
    float x = -1.0f;
    for (int frame = 0; frame < 400 && menuAt < 0; ++frame) {
        // The train runs in at 0.3 per frame and straight through the arrival point.
        x -= 0.3f;
        train().setPosition({x, 0, 0});
        engine_.frame(1.0f / 30);
        if (engine_.scene().name() == "menu") {
            menuAt = static_cast<double>(frame + 1) / 30.0;
            break;
        }
        if (arrivedAt < 0 && std::abs(x + 3.7f) < 0.2f) {
            arrivedAt = static_cast<double>(frame + 1) / 30.0;
            EXPECT_EQ(engine_.scene().find("Conductor").component<Animator>().currentState(), "saludo");
        }
    }
    ASSERT_GT(arrivedAt, 0);
    ASSERT_GT(menuAt, 0) << "the menu never came";
    // The wait ends on the first frame at t + 4 s; the menu is asked for on the next one.
    EXPECT_GT(menuAt, arrivedAt + 4.0);
    EXPECT_LE(menuAt, arrivedAt + 4.0 + 2.0 / 30.0 + 1e-6);
    // The menu opens on the page of the highest unlocked level.
    EXPECT_FLOAT_EQ(engine_.scene().find("desplazante").position().x, 270.0f - 270.0f * 3);
}

TEST_F(StartUp, NoMenuWhileTheTrainHasNotArrived) {
    start(6.0f);
    engine_.runFor(10.0);
    EXPECT_EQ(engine_.scene().name(), "startup");
}
