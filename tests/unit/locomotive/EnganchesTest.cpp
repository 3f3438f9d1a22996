// Coupling on contact, uncoupling with its pause, and the buffer stops.
#include "Banco.h"

#include "locomotive/detectaColisionTopes.h"
#include "locomotive/enganches.h"
#include "platform/app/Log.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

using namespace chuchu;

namespace {

class Enganches : public Banco {
protected:
    // The free car `libre` touches `otro` while the locomotive runs at `velocidad`.
    void contacto(const char* libre, const char* otro, float velocidad) {
        // Calls the contact handler directly, without physics. The coupling limit is tested
        // against g::moveSpeed, so no body needs a velocity here.
        g::moveSpeed = velocidad;
        obj(libre).component<enganches>().onContactBegin(obj(otro));
    }
    float rumbo(const std::string& name) { return obj(name).eulerAngles().y; }
};

TEST_F(Enganches, ReversingIntoAWagonJoinsItAtTheRear) {
    arranca();
    // The direction of travel picks the end: -1 appends the wagon behind the last car, while 1
    // puts it first in the list.
    g::direccion = -1;
    // Made kinematic beforehand so that the check further down proves coupling hands the wagon
    // back to the physics.
    cuerpo("w02").setKinematic(true);
    contacto("w02", "w00", 1);
    EXPECT_EQ(oido("enganche"), 1);
    EXPECT_EQ(tren(), "w00,w02");
    EXPECT_EQ(g::iTrenes, 1);
    EXPECT_EQ(g::piloto.getOrNull(), &obj("w02/pilotoT"));
    // One wagon moves the limit by four units, from the set-up's -6 to -10.
    EXPECT_FLOAT_EQ(g::camaraLimAtras, -10);
    EXPECT_TRUE(g::cambioCamaraZ);
    EXPECT_EQ(g::cambioEje, "z");
    EXPECT_FALSE(cuerpo("w02").isKinematic());
    EXPECT_FLOAT_EQ(cuerpo("w02").getMass(), 1);  // masses wait for the next reversal or uncoupling
    EXPECT_NE(Log::captured().find("w00,w02"), std::string::npos);

    g::camaraLimAtras = -14;  // the limit stops growing
    contacto("w03", "w02", 6);  // exactly 6 m/s still couples
    EXPECT_EQ(tren(), "w00,w02,w03");
    EXPECT_FLOAT_EQ(g::camaraLimAtras, -14);
}

TEST_F(Enganches, RunningIntoAWagonJoinsItAtTheFront) {
    arranca();
    contacto("w01", "w00", 2);
    // The wagon takes index 0 and the locomotive shifts to 1, so code that looks for the
    // locomotive cannot assume it is the first car.
    EXPECT_EQ(tren(), "w01,w00");
    EXPECT_EQ(g::piloto.getOrNull(), &obj("w01/pilotoF"));
    EXPECT_FLOAT_EQ(g::camaraLimAlante, 10);
    g::camaraLimAlante = 14;
    contacto("w03", "w01", 2);
    EXPECT_EQ(tren(), "w03,w01,w00");
    EXPECT_FLOAT_EQ(g::camaraLimAlante, 14);
}

TEST_F(Enganches, ContactsThatDoNotCouple) {
    arranca();
    contacto("w01", "w02", 1);  // two free wagons
    EXPECT_EQ(g::nombreColider1, "w01");
    EXPECT_EQ(g::nombreColider2, "w02");
    contacto("w00", "w01", 1);  // a car of the train
    contacto("w01", "tope101", 1);  // not a car
    EXPECT_EQ(tren(), "w00");
    EXPECT_EQ(oido("enganche"), 0);

    g::juego = 0;  // not running: not even the names are kept
    contacto("w02", "w00", 1);
    // Had this contact been recorded, the name would now be "w02".
    EXPECT_EQ(g::nombreColider1, "w01");
    EXPECT_EQ(tren(), "w00");
}

TEST_F(Enganches, TooFastEndsTheLevelWithCodeThreeAfterThreeSeconds) {
    forma({"w01", "w00"});
    arranca();
    g::potencia = 4000;
    // Just over the limit: a contact at exactly 6 still couples.
    contacto("w02", "w00", 6.01f);
    EXPECT_EQ(oido("enganche"), 2);
    EXPECT_EQ(oido("frenada"), 1);
    EXPECT_EQ(obj("Conductor").component<Animator>().currentState(), "lloros");
    EXPECT_EQ(tren(), "w01,w00");  // the wagon stays out
    EXPECT_EQ(g::juego, 9);
    EXPECT_EQ(g::miError, 3);
    EXPECT_FLOAT_EQ(g::potencia, 0);
    EXPECT_FLOAT_EQ(g::dragFrontal, 3);
    EXPECT_FLOAT_EQ(cuerpo("w00").getDrag(), 3);
    EXPECT_FLOAT_EQ(cuerpo("w01").getDrag(), 3);
    EXPECT_FALSE(activo("Botones"));
    EXPECT_FLOAT_EQ(obj("potencia").localScale().x, 0);
    EXPECT_FLOAT_EQ(obj("ruedaMaster").component<AudioSource>().volume, 0);

    // At 30 frames a second, 89 frames are 2.97 s and the panel keeps its earlier text; the 90th
    // completes the three seconds.
    frames(89);
    EXPECT_EQ(obj("mensaje3I").component<UiText>().getText(), "goal");
    frames(1);
    EXPECT_EQ(obj("mensaje3I").component<UiText>().getText(), "You have hooked the wagon at very high speed");
    EXPECT_EQ(obj("panelInfo").component<UiImage>().getPicture(), "tvelo");
}

TEST_F(Enganches, AWagonFacingAgainstTheTrainIsTurnedAboutKeepingItsLook) {
    // The turn starts at 90 degrees: 89 leaves the wagon alone and 90 turns it. Differences over
    // 180 wrap, so 10 against 280 is 270 apart one way, 90 the other, and turns.
    struct Caso {
        float libre, tren;
        bool gira;
    };
    // The smallest angle between the headings decides: 350 and 10 are 20 apart.
    const Caso casos[] = {{350, 10, false}, {10, 350, false}, {0, 60, false}, {0, 89, false},
                          {0, 90, true},    {0, 180, true},   {10, 280, true}, {300, 100, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.libre) + " against " + std::to_string(c.tren));
        recarga();
        arranca();
        obj("w01").setEulerAngles({0, c.libre, 0});
        obj("w00").setEulerAngles({0, c.tren, 0});
        // The body is a child of the car, so turning the car by 180 would turn it too. Its world
        // heading is taken first to show that the child is turned back and the wagon looks the
        // same.
        const float cuerpoAntes = obj("w01/carroceria").eulerAngles().y;
        contacto("w01", "w00", 1);
        ASSERT_EQ(tren(), "w01,w00");
        const float esperado = c.gira ? c.libre + 180 : c.libre;
        // The difference is taken around the circle, since 300 + 180 gives 480 while the car may
        // report 120.
        EXPECT_NEAR(headingDifference(rumbo("w01"), esperado), 0, 0.01);
        EXPECT_NEAR(headingDifference(obj("w01/carroceria").eulerAngles().y, cuerpoAntes), 0, 0.01);
    }
    EXPECT_FALSE(enganches::debeGirarse(350, 10));
    EXPECT_TRUE(enganches::debeGirarse(350, 170));
}

TEST_F(Enganches, ALocomotiveRunningIntoAWagonCouplesIt) {
    arranca();
    obj("w01").setPosition({0, 0.5f, 5});  // one metre ahead of the locomotive
    RigidBody& loco = cuerpo("w00");
    // The set-up leaves the locomotive kinematic; it has to be dynamic for the physics to carry it
    // into the wagon and raise a real contact.
    loco.setKinematic(false);
    loco.setVelocity({0, 0, 1});
    // The last index goes from 0 to 1 on coupling, which ends the loop; the bound of 60 frames,
    // two seconds, makes a missed contact fail instead of hang.
    for (int i = 0; i < 60 && g::iTrenes == 0; ++i) frames(1);
    EXPECT_EQ(tren(), "w01,w00");
    EXPECT_EQ(oido("enganche"), 1);
}

TEST_F(Enganches, RearUncouplingPausesDrivingForHalfASecond) {
    forma({"w00", "w01", "w02"});
    obj("w01").setPosition({0, 0.5f, -5});
    g::camaraLimAtras = -10;
    arranca();
    // A mass unlike the usual 1 shows that masa is read from the released wagon. The pause still
    // ends with the wagon at 1, not at 3.
    cuerpo("w02").setMass(3);
    toca("GUIdesengancheT");
    EXPECT_TRUE(g::engancheT);
    frames(1);
    EXPECT_EQ(tren(), "w00,w01");
    EXPECT_EQ(control().conduccion.vagonDesenganchado, "w02");
    EXPECT_FLOAT_EQ(control().conduccion.masa, 3);
    EXPECT_EQ(g::juego, 0);
    // In forward travel the rearmost car pushes, so releasing "w02" passes the heavy mass to "w01"
    // and the others stay at 1.
    EXPECT_FLOAT_EQ(cuerpo("w01").getMass(), 200);  // the new pushing car
    EXPECT_FLOAT_EQ(cuerpo("w00").getMass(), 1);
    EXPECT_FLOAT_EQ(g::camaraLimAtras, -6);
    EXPECT_EQ(control().conduccion.correccion, -1);
    EXPECT_TRUE(activo("GUIdesengancheT"));  // "w01" is still a wagon at the rear
    frames(1);
    EXPECT_LT(cuerpo("w02").velocity().z, 0);  // pushed back, away from the train

    // These bring the total since the press to 14 frames, or 0.47 s, still inside the pause. The
    // next three make 0.57 s, past its end.
    frames(12);  // retardo about 1.47
    EXPECT_EQ(g::juego, 0);
    frames(3);
    EXPECT_EQ(g::juego, 1);
    EXPECT_FALSE(g::engancheT);
    EXPECT_FLOAT_EQ(g::retardo, 0);
    EXPECT_FLOAT_EQ(cuerpo("w02").getMass(), 1);
    EXPECT_FLOAT_EQ(cuerpo("w02").getDrag(), 1);
}

TEST_F(Enganches, FrontUncouplingOfTheLastWagonHidesItsButton) {
    forma({"w01", "w00"});
    arranca();
    control().onFrame();
    ASSERT_TRUE(activo("GUIdesengancheF"));
    toca("GUIdesengancheF");
    frames(1);
    EXPECT_EQ(tren(), "w00");
    EXPECT_EQ(g::iTrenes, 0);
    // The front car is now the locomotive, which cannot be released, so that end has nothing to
    // offer.
    EXPECT_FALSE(activo("GUIdesengancheF"));
    EXPECT_EQ(g::piloto.getOrNull(), &obj("w00/pilotoF"));
}

TEST_F(Enganches, TheLocomotiveIsNeverReleased) {
    forma({"w00"});
    arranca();
    // The requests are set by hand because a lone locomotive is offered no uncoupling button.
    // Twenty frames outlast the pause, so a release would have shown in the train list.
    g::engancheT = g::engancheF = true;
    frames(20);
    EXPECT_EQ(tren(), "w00");
    EXPECT_EQ(g::juego, 1);
}

TEST_F(Enganches, AnUncouplingPressedAsTheLevelEndsDoesNotResumeIt) {
    struct Caso {
        int juego, miError;
    };
    // Over after a collision; being judged on the destination.
    for (const Caso& c : {Caso{9, 1}, Caso{0, 99}, Caso{0, 4}}) {
        SCOPED_TRACE(c.miError);
        recarga();
        forma({"w00", "w01"});
        arranca();
        toca("GUIdesengancheT");
        g::juego = c.juego;  // a verdict started in the frame of the press
        g::miError = c.miError;
        // One second, twice the pause, so a late return to phase 1 would be caught.
        frames(30);
        EXPECT_EQ(g::juego, c.juego);
        EXPECT_EQ(tren(), "w00,w01");
        EXPECT_FALSE(g::engancheT);
    }
}

TEST_F(Enganches, PressesDuringThePauseDoNothing) {
    // A double tap on the same button, or a tap on the other end's, 0.15 s after the first.
    for (const char* segundo : {"GUIdesengancheT", "GUIdesengancheF"}) {
        SCOPED_TRACE(segundo);
        recarga();
        // Wagons remain at both ends after the first release, so a second press wrongly obeyed
        // would cut the train to two cars.
        forma({"w01", "w00", "w02", "w03"});
        arranca();
        toca("GUIdesengancheT");
        frames(5);
        ASSERT_EQ(g::juego, 0);
        toca(segundo);
        frames(20);
        EXPECT_EQ(tren(), "w01,w00,w02");
        EXPECT_EQ(g::juego, 1);
        // The second press is dropped, not queued; a flag left set would release another wagon as
        // soon as driving resumed.
        EXPECT_FALSE(g::engancheF || g::engancheT);
        // Once driving resumes the buttons work again.
        toca(segundo);
        frames(1);
        // Three cars less one leaves two, so the last index is 1.
        EXPECT_EQ(g::iTrenes, 1);
    }
}

TEST_F(Enganches, BufferStopRecordsAHitAboveThirtyCentimetresPerSecond) {
    arranca();
    detectaColisionTopes& tope = obj("tope201").component<detectaColisionTopes>();
    // The limit itself does not count as a hit: 0.3 is ignored and 0.4 is recorded.
    g::moveSpeed = 0.3f;
    tope.onContactBegin(obj("w00"));
    EXPECT_EQ(g::miError, 0);
    g::moveSpeed = 0.4f;
    tope.onContactBegin(obj("w00"));
    EXPECT_EQ(g::miError, 1);
    EXPECT_TRUE(g::saltoColision);
    EXPECT_EQ(g::nombreTopeTopado, "tope201");
    EXPECT_EQ(g::nombreVagonTopado, "w00");
    // Recording a hit and ending the level are separate steps. The hit stays pending in
    // saltoColision until the driver loop sees a speed above 0.5.
    control().onFrame();  // 0.4 m/s: no verdict yet, play goes on
    EXPECT_EQ(g::juego, 1);

    // The code has to be cleared first, or the next contact would be ignored, and the name is
    // emptied so that the check cannot pass on the old value.
    g::miError = 0;
    g::nombreVagonTopado = "";
    g::moveSpeed = 2;
    obj("tope101").component<detectaColisionTopes>().onContactBegin(obj("w01"));
    EXPECT_EQ(g::nombreVagonTopado, "w01");
    g::miError = 4;  // once any code is set, stops ignore contacts
    tope.onContactBegin(obj("w02"));
    EXPECT_EQ(g::nombreVagonTopado, "w01");
}

TEST_F(Enganches, HittingAStopShowsItsBumpSignForSixTenthsOfASecond) {
    arranca();
    RigidBody& loco = cuerpo("w00");
    obj("w00").setPosition({0, 0.5f, -37});
    loco.setKinematic(false);
    loco.setVelocity({0, 0, -1});
    for (int i = 0; i < 60 && g::miError == 0; ++i) frames(1);
    EXPECT_EQ(g::miError, 1);
    EXPECT_EQ(g::nombreTopeTopado, "tope201");
    EXPECT_EQ(g::nombreVagonTopado, "w00");
    // Physics decides how much speed is left after the impact, so the verdict may not have come
    // yet. A speed of 1 is above the 0.5 it needs.
    if (g::juego == 1) {  // the stop may already have stopped the train: still moving, says the verdict
        g::moveSpeed = 1;
        control().onFrame();
    }
    EXPECT_EQ(g::juego, 9);
    if (g::verBoing) frames(1);
    int visible = 0;
    // The bound of 100 frames turns a sign that stays on into a failed count instead of an endless
    // loop.
    while (obj("tope201/boing2").rendererEnabled() && visible < 100) {
        frames(1);
        ++visible;
    }
    EXPECT_NEAR(visible, 18, 1);  // 0.6 s of 1/30 s frames
    EXPECT_FALSE(obj("tope101/boing1").rendererEnabled());
    // With the 18 or so frames already counted this makes about 98, past the 90 that three seconds
    // take.
    frames(80);
    EXPECT_EQ(obj("mensaje3I").component<UiText>().getText(), "The train has hit a track stop");
}

}  // namespace
