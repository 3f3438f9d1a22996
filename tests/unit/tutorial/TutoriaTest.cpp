// The tutorial locomotive controller: the controls it offers level by level, its
// one switch, its traction on slopes, and the verdicts it has (no coal).

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/behaviour/Binding.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneLoader.h"
#include "platform/time/Time.h"
#include "platform/ui/UiText.h"
#include "state/d.h"
#include "state/g.h"
#include "tutorial/miLocomotoraControlTutoria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace chuchu;

namespace {

// Drives the tutorial locomotive on small fixture scenes and checks what the player would see,
// along with the shared driving state. One helper runs whole engine frames on a flat scene and
// presses controls through their scene bindings; a second, further down, runs bare physics steps
// on a sloping railway. Results are read from object visibility, the controller and the static
// members of g and d. Those statics outlive any scene, so the fixture resets them before each
// test, and a level number has to be set before its scene is adopted.
constexpr float kFrame = 1.0f / 30;

// The tutorial scene of the fixture, built for one level and started as the
// player would start it.
class Tutorial {
public:
    explicit Tutorial(int nivel) {
        ModuleRegistry::install(engine, {"physics"});
        d::nivel = nivel;
        engine.adoptScene(
            SceneLoader::loadFile(std::string(CHUCHU_TEST_DIR) + "/fixtures/tutorial/escena01.json", "escena01"));
        ctrl = &obj("w00").component<miLocomotoraControlTutoria>();
        frames(1);  // the first ground readings, while the level waits
    }
    GameObject& obj(const std::string& n) { return engine.scene().find(n); }
    bool activo(const std::string& n) { return obj(n).activeSelf(); }
    // The binding is looked up afresh and run at once, so what the called method itself changes
    // can be checked with no frame in between.
    void usa(const std::string& binding) { invokeBinding(engine.scene(), resolveBinding(engine.scene(), binding)); }
    void empieza() { usa("SCRIPTS/funciones.empiezaFinalizaJuego"); }
    // Thirty frames make one second of game time: 20 frames are about 0.67 s, 91 about 3.03 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Puts the locomotive (frozen at rest) with its front pilot point over x.
    void pilotoSobre(float x) { obj("w00").setPosition(Vec3(x - 2.9f, 0.87f, -14.7f)); }

    // Owns the scene that ctrl points into, so ctrl is good for as long as this engine keeps that
    // scene.
    Engine engine;
    miLocomotoraControlTutoria* ctrl = nullptr;
};

class TutoriaTest : public ::testing::Test {
protected:
    void SetUp() override {
        g::resetToProgramStart();
        d::resetToProgramStart();
        // This object dies with SetUp; the tests can use just what the read leaves in shared
        // state.
        d catalogo;
        catalogo.leeDatosEnglish();
        // Passing a tutorial level here must not touch the saved progress.
        d::nivelMax = 7;
    }
};

}  // namespace

TEST_F(TutoriaTest, ControlsOfferedAtRestByLevel) {
    struct Caso {
        int nivel;
        bool sentido, desengancheT;
    };
    for (const Caso& c : {Caso{1, false, false}, Caso{2, true, false}, Caso{3, true, false}, Caso{4, true, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.nivel));
        // SetUp runs once per test, not once per case, so values in g and d carry over from one
        // level of the loop to the next unless something rewrites them.
        Tutorial t(c.nivel);
        t.empieza();
        // In levels 2 and 3 a coupled wagon still gets no uncouple buttons.
        if (c.nivel == 2 || c.nivel == 3) {
            // Entry 1 is the place right behind the locomotive. The list and iTrenes are written
            // together: a lone locomotive goes with 0, one wagon with 1.
            g::trenes[1] = "w01";
            g::iTrenes = 1;
        }
        t.frames(3);
        EXPECT_EQ(g::juego, 1);
        EXPECT_TRUE(t.activo("Botones"));
        EXPECT_EQ(t.activo("GUIsentido"), c.sentido);
        EXPECT_EQ(t.activo("GUIdesengancheT"), c.desengancheT);
        EXPECT_FALSE(t.activo("GUIdesengancheF"));
    }
}

TEST_F(TutoriaTest, LevelFourUncouplesTheWagonItStartsWith) {
    Tutorial t(4);
    t.empieza();
    t.frames(2);
    ASSERT_TRUE(t.activo("GUIdesengancheT"));
    t.usa("w00/miLocomotoraControlTutoria.desenganchaVagonTrasero");
    t.frames(1);
    EXPECT_EQ(g::juego, 0);  // driving pauses while the wagon rolls off
    EXPECT_EQ(g::trenesComoTexto(), "w00");
    EXPECT_FALSE(t.activo("GUIdesengancheT"));
    EXPECT_FLOAT_EQ(g::camaraLimAtras, -6);
    // About 0.67 s, enough for the pause to end and driving to resume.
    t.frames(20);
    EXPECT_EQ(g::juego, 1);
    EXPECT_FLOAT_EQ(t.obj("w03").component<RigidBody>().getMass(), 1);
    // 200 is also the mass the traction tests below divide by.
    EXPECT_FLOAT_EQ(t.obj("w00").component<RigidBody>().getMass(), 200);
}

TEST_F(TutoriaTest, HelpBubbleAndLevelThreeSwitchButtonsGoAtTheFirstSetOff) {
    for (int nivel : {1, 3}) {
        SCOPED_TRACE("level " + std::to_string(nivel));
        g::potencia = 0;  // the previous level was left the way the menu button leaves it
        Tutorial t(nivel);
        t.empieza();
        t.frames(1);
        ASSERT_TRUE(t.activo("mensajeAyuda"));
        // At level 3 the switch buttons are up from the start, before the locomotive has reached
        // the approach marker.
        EXPECT_EQ(t.activo("GUIderecha"), nivel == 3);
        t.usa("w00/miLocomotoraControlTutoria.acelerando");
        t.frames(1);
        EXPECT_GT(g::potencia, 0);
        EXPECT_FALSE(t.activo("mensajeAyuda"));
        EXPECT_FALSE(t.activo("GUIderecha"));
        EXPECT_FALSE(t.activo("GUIizquierda"));
        EXPECT_EQ(t.ctrl->tuto, nivel == 3 ? 0 : 1);
    }
}

TEST_F(TutoriaTest, SwitchApproachShowsArrowAndButtonsFromLevelThree) {
    Tutorial t(3);
    t.empieza();
    t.frames(1);
    t.pilotoSobre(-119);  // the approach marker "tC1"
    // The car's origin is now at -119 - 2.9 = -121.9, which puts the pilot point on the marker;
    // the frame lets the controller read the ground there.
    t.frames(1);
    EXPECT_EQ(t.ctrl->conduccion.rsuelo, "tC1");
    // Switches count from 0 in the controller and from 1 in the object names: numCambio 0 and
    // trigersCambios[0] go with "agujas1..." and "flechas...1".
    EXPECT_EQ(t.ctrl->conduccion.numCambio, 0);
    EXPECT_TRUE(t.activo("GUIderecha"));
    EXPECT_TRUE(t.activo("GUIizquierda"));
    EXPECT_TRUE(t.activo("flechasI1"));  // switch 1 starts set left
    EXPECT_FALSE(t.activo("flechasD1"));
    EXPECT_TRUE(t.activo("agujas1Recta"));
    EXPECT_FALSE(t.activo("agujas1Curva"));

    t.usa("w00/miLocomotoraControlTutoria.cambioViasDer");
    // No frame has run since the call, so the method itself must swap both the rails and the
    // arrow.
    EXPECT_TRUE(t.activo("agujas1Curva"));
    EXPECT_FALSE(t.activo("agujas1Recta"));
    EXPECT_TRUE(t.activo("flechasD1"));
    EXPECT_FALSE(t.activo("flechasI1"));
    t.usa("w00/miLocomotoraControlTutoria.cambioViasDer");  // already right: nothing changes
    EXPECT_TRUE(t.activo("flechasD1"));
    t.usa("w00/miLocomotoraControlTutoria.cambioViasIzq");  // and back to the left
    // -1 stands for left, which on this switch is the straight track.
    EXPECT_EQ(t.ctrl->conduccion.trigersCambios[0], -1);
    EXPECT_TRUE(t.activo("agujas1Recta"));
    EXPECT_FALSE(t.activo("agujas1Curva"));
    EXPECT_TRUE(t.activo("flechasI1"));
    EXPECT_FALSE(t.activo("flechasD1"));

    t.pilotoSobre(-125);  // back on plain track
    t.frames(1);
    EXPECT_FALSE(t.activo("flechasD1"));
    EXPECT_FALSE(t.activo("GUIderecha"));
    EXPECT_FALSE(t.activo("GUIizquierda"));
    EXPECT_EQ(t.ctrl->conduccion.rsuelo, "via");
}

TEST_F(TutoriaTest, BeforeLevelThreeTheApproachMarkerMeansNothing) {
    for (int nivel : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(nivel));
        Tutorial t(nivel);
        t.empieza();
        t.frames(1);
        t.pilotoSobre(-119);
        t.frames(2);
        // suelo keeps the name of what lies under the pilot point, while rsuelo is the reading the
        // controls follow. Below level 3 the marker shows up in the first and counts as plain
        // track in the second.
        EXPECT_EQ(t.ctrl->conduccion.suelo, "tC1");
        EXPECT_EQ(t.ctrl->conduccion.rsuelo, "via");
        EXPECT_FALSE(t.activo("GUIderecha"));
        EXPECT_FALSE(t.activo("flechasI1"));
        EXPECT_FALSE(t.activo("flechasD1"));
    }
}

TEST_F(TutoriaTest, ReversingHidesTheHelpOnlyInLevelThree) {
    for (int nivel : {2, 3}) {
        SCOPED_TRACE("level " + std::to_string(nivel));
        Tutorial t(nivel);
        t.empieza();
        t.frames(1);
        ASSERT_TRUE(t.activo("mensajeAyuda"));
        t.usa("w00/miLocomotoraControlTutoria.cambioSentido");
        EXPECT_EQ(g::direccion, -1);
        EXPECT_EQ(g::piloto.getOrNull(), &t.obj("w00/pilotoT"));
        // The reversal moves the pilot point and overwrites the last reading, which belonged to
        // the other end. No frame has run yet to take a new one.
        EXPECT_EQ(t.ctrl->conduccion.rsuelo, "#######");
        EXPECT_EQ(t.activo("mensajeAyuda"), nivel != 3);
    }
}

TEST_F(TutoriaTest, TractionOnSlopes) {
    // F is the level force of one 0.02 s step at this power; the table gives the
    // multiple of it the pushing car gets, in the direction of travel.
    struct Caso {
        int direccion;
        float cabeceo, velocidad, multiplo;
    };
    // With direction +1 a negative pitch is a climb; with -1 a positive one is. Climbs of 1 degree
    // or more get six times the force, and 0.9 degrees still counts as level. Downhill the push is
    // nil at speeds 5 and 7 and turns against the travel at 8.
    const Caso casos[] = {
        {+1, 0, 0, 1},    {+1, 0.9f, 0, 1}, {+1, -5, 0, 6},  {-1, 5, 0, 6},  {+1, -1, 0, 6},
        {+1, 5, 5, 0},    {+1, 5, 7, 0},    {+1, 5, 8, -1},  {-1, -5, 8, -1}, {-1, 0, 0, 1},
    };
    const float potencia = 10000, masa = 200, dt = Time::fixedDeltaTime();
    for (const Caso& c : casos) {
        SCOPED_TRACE("direction " + std::to_string(c.direccion) + " pitch " + std::to_string(c.cabeceo) +
                     " speed " + std::to_string(c.velocidad));
        Tutorial t(1);
        GameObject& loco = t.obj("w00");
        RigidBody& cuerpo = loco.component<RigidBody>();
        // The fixture holds the locomotive frozen, and a kinematic body would not answer to
        // forces.
        cuerpo.setKinematic(false);
        loco.setEulerAngles(Vec3(c.cabeceo, 90, 0));
        // Taken after the turn, so that speeds are measured along the pitched car and not along
        // the ground.
        const Vec3 adelante = loco.forward();
        // The velocity carries the sign of the travel, while g::moveSpeed below gets the plain
        // speed: reversing at 8 is -8 along the forward axis but 8 there.
        cuerpo.setVelocity(adelante * (c.velocidad * float(c.direccion)));
        g::direccion = c.direccion;
        g::potencia = potencia;
        g::moveSpeed = c.velocidad;
        // Without drag, the push is the one force the expected change has to account for.
        g::dragFrontal = 0;

        // The flag is up for the controller's call and down again before the world steps, the same
        // order Rampa::pasos keeps.
        Time::setInPhysics(true);
        t.ctrl->aplicaEmpujes();
        Time::setInPhysics(false);
        t.engine.scene().service<PhysicsWorld>().step(dt);

        const float cambio = glm::dot(cuerpo.velocity(), adelante) - c.velocidad * float(c.direccion);
        // 10000 * 0.02 / 200 * 0.02 = 0.02 of speed gained in one step. The case {-1, 5, 0, 6}
        // therefore expects 6 * 0.02 * -1 = -0.12 along the forward axis.
        const float fuerzaLlano = potencia * dt / masa * dt;
        EXPECT_NEAR(cambio, c.multiplo * fuerzaLlano * float(c.direccion), 1e-5);
    }
}

TEST_F(TutoriaTest, NoCoalVerdictInTheTutorial) {
    // Text captured from earlier tests would otherwise be found by the search at the end.
    Log::clearCaptured();
    Tutorial t(1);
    t.empieza();
    ASSERT_EQ(g::crono, 0);
    // Five seconds of play with the clock at 0.
    t.frames(150);
    EXPECT_EQ(g::juego, 1);
    EXPECT_EQ(g::miError, 0);
    // Looks for the check's log line as well, since a verdict that had begun might not have
    // reached g::miError.
    EXPECT_EQ(Log::captured().find("verificando final tiempo"), std::string::npos);
}

TEST_F(TutoriaTest, StoppingOnTheDestinationChecksTheTutorialComposition) {
    struct Caso {
        int nivel;
        int error;
    };
    // Level 1 takes any train; level 2 wants "w01" behind the locomotive.
    for (const Caso& c : {Caso{1, 99}, Caso{2, 4}}) {
        SCOPED_TRACE("level " + std::to_string(c.nivel));
        Tutorial t(c.nivel);
        t.empieza();
        t.frames(1);
        // Set down on the destination at rest, so the next frame already finds the train stopped
        // there.
        t.obj("w00").setPosition(Vec3(-100, 0.87f, -14.7f));
        t.frames(1);
        EXPECT_EQ(g::juego, 0);  // the verdict holds play for its 3 seconds
        EXPECT_EQ(g::miError, c.error);
        EXPECT_FALSE(t.activo("efectoMeta"));
        // 90 frames would end right on the 3 seconds, where rounding could decide; one more passes
        // them.
        t.frames(91);
        EXPECT_EQ(g::juego, 9);
        EXPECT_EQ(t.obj("mensaje1I").component<UiText>().getText(), c.error == 99 ? "Very good!" : "Error");
        // Holds after the level 1 win too, because SetUp had already put the highest level at 7.
        EXPECT_EQ(d::nivelMax, 7);
    }
}

namespace {

// The tutorial engine on real rails: a 5 % climb that the rails pitch the car on.
class Rampa {
public:
    explicit Rampa(float yaw) {
        const std::filesystem::path fixtures = std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures" / "tutorial";
        // The data root is shared by the whole process. The old one is kept here and put back by
        // the destructor, or later tests would read from these fixtures.
        previa_ = dataRoot();
        setDataRoot(fixtures);
        ModuleRegistry::install(engine, {"physics"});
        d::nivel = 1;
        engine.adoptScene(SceneLoader::loadFile(fixtures / "scenes" / "rampa.json", "rampa"));
        loco = &engine.scene().find("w00");
        loco->setEulerAngles(Vec3(0, yaw, 0));
        ctrl = &loco->component<miLocomotoraControlTutoria>();
        // No frame runs and no start button is pressed here, so the state of a level in play is
        // written by hand: a lone locomotive going forward, with limits above the power and speeds
        // the test uses.
        g::trenes = g::ListaTrenes{"w00"};
        g::iTrenes = 0;
        g::direccion = 1;
        g::potMax = 10000;
        g::moveSpeedMax = 20;
        g::juego = 1;
    }
    ~Rampa() { setDataRoot(previa_); }
    // Physics steps as the engine runs them: the controller's step, then the world's.
    void pasos(int n) {
        for (int i = 0; i < n; ++i) {
            Time::setInPhysics(true);
            ctrl->onPhysicsStep();
            Time::setInPhysics(false);
            engine.scene().service<PhysicsWorld>().step(Time::fixedDeltaTime());
        }
    }
    // Positive when the car moves the way it faces, uphill or downhill alike.
    float velocidadAdelante() const { return glm::dot(loco->component<RigidBody>().velocity(), loco->forward()); }

    Engine engine;
    GameObject* loco = nullptr;
    miLocomotoraControlTutoria* ctrl = nullptr;

private:
    std::filesystem::path previa_;
};

}  // namespace

TEST_F(TutoriaTest, OnRailsTheClimbIsDrivenWithSixTimesTheLevelForce) {
    const float seno = 5.0f / std::sqrt(100.0f * 100.0f + 25.0f);  // the 5 % grade
    // Gravity's pull along the slope: 9.81 * 0.0499 = about 0.49. Unlike the table for the flat
    // scene, the expected values here include it.
    const float gravedad = 9.81f * seno;
    struct Caso {
        const char* que;
        float yaw, potencia, velocidad;
        float aceleracion;  // expected along the car's forward axis
    };
    // 10000 * 0.02 / 200 = 1, so the cases expect about 5.51 climbing, 0.49 descending slowly and
    // -0.51 descending fast.
    const float f = 10000 * Time::fixedDeltaTime() / 200;  // level force / mass at full power
    for (const Caso& c : {Caso{"climbing", 90, 10000, 0, 6 * f - gravedad},
                          Caso{"descending slowly", 270, 10000, 5, gravedad},
                          Caso{"descending fast", 270, 10000, 8, gravedad - f}}) {
        SCOPED_TRACE(c.que);
        Rampa r(c.yaw);
        r.pasos(1);  // seated on the slope
        // Set after the first step, when forward() already follows the pitch the rails gave the
        // car.
        r.loco->component<RigidBody>().setVelocity(r.loco->forward() * c.velocidad);
        g::moveSpeed = c.velocidad;
        g::potencia = c.potencia;
        r.pasos(1);
        // Yaw 90 faces uphill and 270 downhill, hence the change of sign. A 5 % grade is about 2.9
        // degrees, past the 1 degree from which a slope counts.
        EXPECT_LE(c.yaw == 90 ? r.ctrl->conduccion.inclinacion : -r.ctrl->conduccion.inclinacion, -1.0f);
        const float antes = r.velocidadAdelante();
        // Half a second: the fast descent slows from 8 to about 7.7 and the slow one gains about
        // 0.25 from 5, so neither leaves the speed range its case is about.
        r.pasos(25);
        // The 0.1 margin is well under the 0.49 of gravity, so leaving gravity out or giving it
        // the wrong sign would still fail.
        EXPECT_NEAR((r.velocidadAdelante() - antes) / (25 * Time::fixedDeltaTime()), c.aceleracion, 0.1f);
    }
}
