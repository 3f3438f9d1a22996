// Traction and braking: the power controls, the traction force by slope, the drags
// of release and brake, freezing at rest and reversing.
#include "Banco.h"

#include "locomotive/TrenComun.h"

using namespace chuchu;

namespace {

// Checks how the power controls, the slope and the brakes turn into force, drag and freezing on
// the cars' bodies. Cases that need a particular train build it with forma, write the shared state
// in g and control().conduccion, and then let frames run or call a method of control() directly to
// see one step alone. The order of names given to forma matters: with direction 1 the last car
// pushes, with direction -1 the first. The slope classification is tested as a plain function,
// without the fixture.
class Traccion : public Banco {};

TEST_F(Traccion, PowerRisesOneStepPerFrameWithOneWhistleUpToTheCeiling) {
    arranca();
    pulsa("GUIpotenciaMas");
    EXPECT_TRUE(g::aceleracion);
    EXPECT_FALSE(cuerpo("w00").isKinematic());  // released from the start's freeze
    frames(1);
    // Each frame adds 200, so the ceiling takes 10000 / 200 = 50 frames: this one, 48 more up to
    // 49 × 200 = 9800, and one last.
    EXPECT_FLOAT_EQ(g::potencia, 200);
    EXPECT_EQ(oido("silbato"), 1);
    frames(48);
    EXPECT_FLOAT_EQ(g::potencia, 9800);
    frames(1);
    EXPECT_FLOAT_EQ(g::potencia, 10000);  // 50 frames for a ceiling that is a multiple of 50
    frames(5);
    EXPECT_FLOAT_EQ(g::potencia, 10000);
    EXPECT_EQ(oido("silbato"), 1);
    EXPECT_GT(g::moveSpeed, 0.0f);

    // Already at the ceiling: pressing again changes nothing at all.
    suelta("GUIpotenciaMas");
    // A drag set by hand, different from the values that traction, release and brake write, so
    // that a press which touched the drags would show.
    cuerpo("w00").setDrag(0.7f);
    pulsa("GUIpotenciaMas");
    EXPECT_FALSE(g::aceleracion);
    EXPECT_FLOAT_EQ(cuerpo("w00").getDrag(), 0.7f);
}

TEST_F(Traccion, ReleasingHoldsThePowerAndPowerDownLowersIt) {
    arranca();
    pulsa("GUIpotenciaMas");
    frames(10);
    suelta("GUIpotenciaMas");
    EXPECT_FLOAT_EQ(g::potencia, 2000);
    frames(3);
    EXPECT_FLOAT_EQ(g::potencia, 2000);

    pulsa("GUIpotenciaMenos");
    frames(4);
    EXPECT_FLOAT_EQ(g::potencia, 1200);
    // Ten more steps of 200 would take 1200 down to -800, so this run passes through the clamp at
    // 0.
    frames(10);
    EXPECT_FLOAT_EQ(g::potencia, 0);  // never below 0
    suelta("GUIpotenciaMenos");

    control().desacelerando();  // at power 0 it does not set the flag
    EXPECT_FALSE(g::frenada);
}

// The sign of pitch times direction decides: a negative pitch is the nose up, so -1 × 1 and 1 × -1
// both climb, while 1 × 1 and -1 × -1 descend. Below one degree either way, as with 0.99, the
// track counts as level.
TEST(Pendiente, ExactlyOneDegreeIsASlope) {
    using TrenComun::Pendiente;
    struct Caso {
        float inclinacion;
        int direccion;
        Pendiente esperada;
    };
    const Caso casos[] = {
        {0, 1, Pendiente::llano},      {0.99f, 1, Pendiente::llano},  {-0.99f, -1, Pendiente::llano},
        {-1, 1, Pendiente::subida},    {1, -1, Pendiente::subida},    {1, 1, Pendiente::bajada},
        {-1, -1, Pendiente::bajada},   {-30, 1, Pendiente::subida},   {30, 1, Pendiente::bajada},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TrenComun::pendiente(c.inclinacion, c.direccion), c.esperada)
            << c.inclinacion << " " << c.direccion;
}

// The traction force on the pushing car by its pitch, relative to the level force.
TEST_F(Traccion, ForceBySlopeOnThePushingCar) {
    struct Caso {
        float pitch;
        int direccion;
        // Multiplies the level force in the direction of travel: 2.2 helps the train climb, and
        // -0.01 downhill is a slight pull against the travel.
        float factor;
    };
    // 355 reads as -5: the nose up.
    const Caso casos[] = {
        {0, 1, 1},    {0, -1, 1},   {355, 1, 2.2f},  {5, -1, 2.2f},
        {5, 1, -0.01f}, {355, -1, -0.01f},
    };
    forma({"w00"});
    g::potencia = 1000;
    g::juego = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " direction " + std::to_string(c.direccion));
        GameObject& loco = obj("w00");
        RigidBody& rb = cuerpo("w00");
        // A kinematic body does not answer to forces, so it has to be released before the push can
        // be measured.
        rb.setKinematic(false);
        rb.setVelocity({0, 0, 0});
        loco.setEulerAngles({c.pitch, 0, 0});
        g::direccion = c.direccion;
        g::dragFrontal = 0;
        // Read before engine.frame below, which sets the time of a new frame; the push is scaled
        // by the delta in force when aplicaEmpujes runs.
        const float dtFuerza = Time::deltaTime();
        control().aplicaEmpujes();
        EXPECT_NEAR(control().conduccion.inclinacion, c.pitch > 180 ? c.pitch - 360 : c.pitch, 1e-3);
        EXPECT_FLOAT_EQ(rb.getDrag(), 0);
        // With the game suspended, the driver loop inside the frame does not add a second push to
        // the one under test.
        g::juego = 0;  // one physics step with the force alone
        const Vec3 antes = rb.velocity();
        engine.frame(0.02f);
        // Only the change of speed along the car's own axis counts, so a pitched car is measured
        // along its slope and not along the world's z.
        const float alongForward = glm::dot(rb.velocity() - antes, loco.forward());
        // F = direccion x potencia x dt along the car's own +z, on a body of 200 kg.
        const float esperado = c.factor * float(c.direccion) * 1000.0f * dtFuerza / 200.0f * Time::fixedDeltaTime();
        // The tolerance is relative because the gains are tiny and far apart: with both times at
        // 0.02 s, a level push gives 1000 × 0.02 / 200 × 0.02 = 0.002 m/s, and the downhill one a
        // hundredth of that.
        EXPECT_NEAR(alongForward, esperado, std::fabs(esperado) * 0.05f + 1e-7f);
        g::juego = 1;
    }
}

TEST_F(Traccion, APushNeverCarriesThePushingCarPastTheSpeedCeiling) {
    struct Caso {
        float velocidad;  // along the direction of travel
        int direccion;
        bool entera;      // the whole push, or cut to the ceiling
    };
    // Full power gains about 0.03 m/s in a step; the ceiling is 6.
    const Caso casos[] = {
        {5, 1, true}, {5, -1, true}, {5.99f, 1, false}, {5.99f, -1, false}, {6, 1, false}, {6.5f, 1, false},
    };
    forma({"w00"});
    g::potencia = 10000;
    g::moveSpeedMax = 6;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.velocidad) + " direction " + std::to_string(c.direccion));
        RigidBody& rb = cuerpo("w00");
        rb.setKinematic(false);
        // The speed is signed by the direction here and again when read back, so 5 in reverse is
        // -5 along forward and still compares as 5.
        rb.setVelocity(obj("w00").forward() * (c.velocidad * float(c.direccion)));
        g::direccion = c.direccion;
        g::dragFrontal = 0;
        g::juego = 1;
        const float dtFuerza = Time::deltaTime();
        control().aplicaEmpujes();
        g::juego = 0;  // one physics step with the force alone
        engine.frame(0.02f);
        const float despues = glm::dot(rb.velocity(), obj("w00").forward()) * float(c.direccion);
        const float ganancia = 10000.0f * dtFuerza / 200.0f * Time::fixedDeltaTime();
        // Cut: the car ends a hair below the ceiling, or keeps its speed above it.
        const float esperada = c.entera ? c.velocidad + ganancia : std::max(c.velocidad, 6.0f - 1e-4f);
        EXPECT_NEAR(despues, esperada, 2e-5f);
        // Stricter than the check above, whose tolerance alone would let a car starting at 6 end
        // slightly over it.
        EXPECT_LE(despues, std::max(c.velocidad, 6.0f));
    }
}

TEST_F(Traccion, NoForceAtTheSpeedCeilingAndOnlyPushingCarIsHeavy) {
    forma({"w01", "w00"});
    arranca();
    cuerpo("w00").setKinematic(false);
    cuerpo("w01").setKinematic(false);
    g::potencia = 5000;
    g::moveSpeedMax = 1;
    g::moveSpeed = 1.5f;
    // The body really moves at the speed written in g::moveSpeed, so the two agree whichever one
    // the frame reads.
    cuerpo("w00").setVelocity({0, 0, 1.5f});
    frames(1);
    // At or above the ceiling the traction step does not run: the drags stay as they were.
    EXPECT_FLOAT_EQ(cuerpo("w00").getDrag(), 0);
    EXPECT_FLOAT_EQ(cuerpo("w01").getDrag(), 0);
    // Now 1.5 is under the ceiling, so the traction step runs and writes its drags: 0 for the
    // pushing car and 0.5 for the other.
    g::moveSpeedMax = 10;
    frames(1);
    EXPECT_FLOAT_EQ(g::dragFrontal, 0);
    EXPECT_FLOAT_EQ(cuerpo("w00").getDrag(), 0);  // the pushing car: trenes[iTrenes]
    EXPECT_FLOAT_EQ(cuerpo("w01").getDrag(), 0.5f);
}

TEST_F(Traccion, ReleaseAndBrakeDragsByDirection) {
    struct Caso {
        int direccion;
        const char* empuje;
        const char* otro;
    };
    // The pushing car changes ends with the direction, and each round forms the train again so
    // that no drag is left over from the previous one.
    for (const Caso& c : {Caso{1, "w02", "w00"}, Caso{-1, "w00", "w02"}}) {
        SCOPED_TRACE(c.direccion);
        forma({"w00", "w02"});
        g::direccion = c.direccion;
        control().sueltaPedal();
        EXPECT_FLOAT_EQ(g::dragFrontal, 0.8f);
        EXPECT_FLOAT_EQ(cuerpo(c.empuje).getDrag(), 0.3f);
        EXPECT_FLOAT_EQ(cuerpo(c.otro).getDrag(), 0.8f);
        EXPECT_FALSE(g::aceleracion || g::frenada || control().conduccion.frenoEmergencia);

        // Some power has to be there first, or the brake's reset to 0 would prove nothing.
        g::potencia = 3000;
        control().frenadaEmergencia();
        EXPECT_FLOAT_EQ(g::potencia, 0);
        EXPECT_FLOAT_EQ(control().conduccion.rpotencia, 0);
        EXPECT_TRUE(control().conduccion.frenoEmergencia);
        EXPECT_FLOAT_EQ(g::dragFrontal, 3);
        EXPECT_FLOAT_EQ(cuerpo(c.empuje).getDrag(), 1);
        EXPECT_FLOAT_EQ(cuerpo(c.otro).getDrag(), 3);
        // The brake places the gauge itself, 5 units beyond the -275 and 135 that the driver loop
        // shows for power 0.
        EXPECT_FLOAT_EQ(obj("panelOculta").localPosition().y, -280);
        EXPECT_FLOAT_EQ(obj("potencia").localPosition().y, 140);
    }
}

TEST_F(Traccion, BrakeSquealsOnlyAboveTwoCentimetresPerSecond) {
    g::moveSpeed = 0.01f;
    control().frenadaEmergencia();
    EXPECT_EQ(oido("frenada"), 0);
    g::moveSpeed = 0.03f;
    control().frenadaEmergencia();
    EXPECT_EQ(oido("frenada"), 1);
}

// Without the brake the train freezes below about 0.2 m/s, and only with no power. With the brake
// the limit is about 0.4 on the level, where a pitch of 0.4 still counts as level, and about 1 on
// a slope of either sign.
TEST_F(Traccion, TrainFreezesAtRestAndUnderTheBrakeByItsSlope) {
    struct Caso {
        bool freno;
        float inclinacion;
        float velocidad;
        float potencia;
        bool congelado;
    };
    const Caso casos[] = {
        {false, 0, 0.19f, 0, true},   {false, 0, 0.21f, 0, false},  {false, 0, 0.1f, 200, false},
        {true, 0, 0.39f, 0, true},    {true, 0.4f, 0.39f, 0, true}, {true, 0, 0.45f, 0, false},
        {true, 5, 0.9f, 0, true},     {true, -5, 0.99f, 0, true},   {true, 5, 1.1f, 0, false},
        {true, 0.4f, 0.9f, 0, false},
    };
    forma({"w00", "w01"});
    arranca();
    for (const Caso& c : casos) {
        SCOPED_TRACE("brake " + std::to_string(c.freno) + " pitch " + std::to_string(c.inclinacion) + " speed " +
                     std::to_string(c.velocidad));
        // A case that froze the cars would otherwise hand them on frozen, and the next one could
        // not show that it leaves them free.
        cuerpo("w00").setKinematic(false);
        cuerpo("w01").setKinematic(false);
        control().conduccion.frenoEmergencia = c.freno;
        control().conduccion.inclinacion = c.inclinacion;
        g::potencia = c.potencia;
        g::moveSpeed = c.velocidad;
        g::aceleracion = g::frenada = false;
        // Called directly, with no physics step in between, so the loop judges exactly the speed
        // and pitch written above.
        control().onFrame();
        EXPECT_EQ(cuerpo("w00").isKinematic(), c.congelado);
        EXPECT_EQ(cuerpo("w01").isKinematic(), c.congelado);
    }
}

TEST_F(Traccion, ReversingMovesTheHeavyCarThePilotAndTheCamera) {
    forma({"w00", "w01"});
    // Values other than the reset ones, so that the checks below can see the reversal restore
    // both.
    control().conduccion.correccion = -1;
    control().conduccion.rsuelo = "tC1";
    control().cambioSentido();
    EXPECT_EQ(g::direccion, -1);
    EXPECT_FLOAT_EQ(cuerpo("w00").getMass(), 200);
    EXPECT_FLOAT_EQ(cuerpo("w01").getMass(), 1);
    // The pilot goes to the leading end, opposite the heavy car: the rear of the last car in
    // reverse, the front of the first one after the second reversal.
    EXPECT_EQ(g::piloto.getOrNull(), &obj("w01/pilotoT"));
    EXPECT_EQ(g::camaraZ, -1);
    EXPECT_EQ(g::cambioEje, "z");
    EXPECT_TRUE(g::cambioCamaraZ);
    EXPECT_EQ(control().conduccion.correccion, 1);
    EXPECT_EQ(control().conduccion.rsuelo, "#######");
    EXPECT_FALSE(activo("GUIderecha"));
    EXPECT_FALSE(activo("GUIizquierda"));

    control().cambioSentido();
    EXPECT_EQ(g::direccion, 1);
    EXPECT_FLOAT_EQ(cuerpo("w01").getMass(), 200);
    EXPECT_FLOAT_EQ(cuerpo("w00").getMass(), 1);
    EXPECT_EQ(g::piloto.getOrNull(), &obj("w00/pilotoF"));
}

TEST_F(Traccion, GaugeShowsTwelvePositions) {
    arranca();
    struct Caso {
        float potencia;
        // Eleven steps of 25 units, the two moving opposite ways: panel = -275 + 25 × step and
        // needle = 135 - 25 × step. Step 6 gives -125 and -15, step 11 gives 0 and -140.
        float panel, aguja;
    };
    // 5000 of 10000 is 5.5 steps, which rounds to the even 6.
    for (const Caso& c : {Caso{0, -275, 135}, Caso{10000, 0, -140}, Caso{5000, -125, -15}}) {
        g::potencia = c.potencia;
        control().onFrame();
        EXPECT_FLOAT_EQ(obj("panelOculta").localPosition().y, c.panel);
        EXPECT_FLOAT_EQ(obj("potencia").localPosition().y, c.aguja);
    }
}

}  // namespace
