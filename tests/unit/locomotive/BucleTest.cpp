// The driver loop: the end-of-level decision, the memory of ground markers, the
// buttons offered by speed and the settling of a train that comes to rest.
#include "Banco.h"

using namespace chuchu;

namespace {

class Bucle : public Banco {};

TEST_F(Bucle, EndOfLevelDestinationBeforeCollisionBeforeCoal) {
    struct Caso {
        const char* nombre;
        float velocidad;
        bool enMeta;
        bool salto;
        float crono;
        int juego;    // phase right after the frame
        int miError;  // 99 would be a pass; this train ("w00" alone) is a wrong order for level 5
    };
    const Caso casos[] = {
        {"at rest on the destination, everything else pending", 0.09f, true, true, 0, 0, 4},
        {"not slow enough for the destination", 0.1f, true, false, 100, 1, 0},
        {"moving with a hit stop and no coal", 0.6f, true, true, 0, 9, 1},
        {"a hit stop at 0.5 waits, coal comes first", 0.5f, false, true, 0, 9, 2},
        {"no coal", 0.6f, false, false, 0, 9, 2},
        {"nothing to decide", 0.6f, false, false, 100, 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        recarga();
        arranca();
        ponSobre("w00", c.enMeta ? "Metafinal" : "via");
        g::moveSpeed = 1;
        control().onFrame();  // reads the marker under the locomotive, decides nothing
        g::moveSpeed = c.velocidad;
        g::saltoColision = c.salto;
        g::miError = c.salto ? 1 : 0;
        g::crono = c.crono;
        control().onFrame();
        EXPECT_EQ(g::juego, c.juego);
        EXPECT_EQ(g::miError, c.miError);
    }
}

TEST_F(Bucle, ACameraMarkerEndsTheFrameBeforeTheEndOfLevelTests) {
    arranca();
    g::crono = 0;
    ponSobre("w00", "ccd");
    control().onFrame();
    EXPECT_EQ(g::juego, 1);
    EXPECT_TRUE(g::cambioCamaraX);
    EXPECT_EQ(g::cambioEje, "X");
    EXPECT_EQ(g::camaraX, 1);
    EXPECT_FLOAT_EQ(g::camaraLimX, -3.9f);
    control().onFrame();  // the same reading: the tests run now
    EXPECT_EQ(g::juego, 9);
    EXPECT_EQ(g::miError, 2);
}

TEST_F(Bucle, ApproachMarkerShowsArrowAndButtonsAndAnyNextMarkerLeavesIt) {
    arranca();
    ponSobre("w00/pilotoF", "tC1");
    control().onFrame();
    EXPECT_EQ(control().conduccion.numCambio, 0);
    EXPECT_TRUE(activo("flechasI1"));  // switch 1 starts set left
    EXPECT_TRUE(activo("GUIderecha"));
    EXPECT_TRUE(activo("GUIizquierda"));

    // A throw marker straight after the approach counts as leaving it: not thrown.
    ponSobre("w00/pilotoF", "thD1");
    control().onFrame();
    EXPECT_FALSE(activo("flechasI1"));
    EXPECT_FALSE(activo("GUIderecha"));
    EXPECT_EQ(control().conduccion.trigersCambios[0], -1);
    EXPECT_EQ(control().conduccion.rsuelo, "thD1");

    // Plain track leaves the memory alone, so the same marker again is not new.
    ponSobre("w00/pilotoF", "via");
    control().onFrame();
    EXPECT_EQ(control().conduccion.rsuelo, "thD1");
    ponSobre("w00/pilotoF", "thD1");
    control().onFrame();
    EXPECT_EQ(control().conduccion.trigersCambios[0], -1);
}

TEST_F(Bucle, TheTrackThrowsASwitchWhateverThePlayerChose) {
    arranca();
    ponSobre("w00/pilotoF", "tC3");
    control().onFrame();
    toca("GUIderecha");
    EXPECT_EQ(control().conduccion.trigersCambios[2], 1);
    ponSobre("w00/pilotoF", "via");
    control().onFrame();
    ponSobre("w00/pilotoF", "thI3");
    control().onFrame();
    EXPECT_EQ(control().conduccion.numCambio, 2);
    EXPECT_EQ(control().conduccion.trigersCambios[2], -1);
    EXPECT_TRUE(activo("agujas3Curva"));
    EXPECT_FALSE(activo("agujas3Recta"));
    EXPECT_FALSE(activo("flechasI3"));  // throwing does not show arrows

    ponSobre("w00/pilotoF", "thX2");  // another letter: only the switch index
    control().onFrame();
    EXPECT_EQ(control().conduccion.numCambio, 1);
    EXPECT_EQ(control().conduccion.trigersCambios[1], -1);
}

TEST_F(Bucle, ReversingMakesTheMarkerUnderTheNewPilotNew) {
    arranca();
    ponSobre("w00/pilotoF", "tC1");
    control().onFrame();
    ASSERT_TRUE(activo("flechasI1"));
    toca("GUIsentido");
    EXPECT_FALSE(activo("flechasI1"));
    EXPECT_FALSE(activo("GUIderecha"));
    EXPECT_EQ(g::piloto.getOrNull(), &obj("w00/pilotoT"));
    ponSobre("w00/pilotoT", "tC1");
    control().onFrame();
    EXPECT_TRUE(activo("flechasI1"));
    EXPECT_TRUE(activo("GUIderecha"));
}

TEST_F(Bucle, JunctionMarkersSwapTheGuides) {
    arranca();
    ponSobre("w00/pilotoF", "trigerSalida");
    control().onFrame();
    EXPECT_FALSE(activo("guiaBifurcacionEntrada"));
    EXPECT_TRUE(activo("guiaBifurcacionSalida"));
    ponSobre("w00/pilotoF", "trigerEntrada");
    control().onFrame();
    EXPECT_TRUE(activo("guiaBifurcacionEntrada"));
    EXPECT_FALSE(activo("guiaBifurcacionSalida"));
}

TEST_F(Bucle, ButtonsFollowTheSpeedAndTheEndCars) {
    forma({"w01", "w00", "w02"});
    arranca();
    g::moveSpeed = 2.5f;
    control().onFrame();
    EXPECT_FALSE(activo("GUIsentido"));
    EXPECT_FALSE(activo("GUIdesengancheF"));
    EXPECT_FALSE(activo("GUIdesengancheT"));
    EXPECT_TRUE(control().conduccion.chirridos);

    g::potencia = 100;  // no settling yet
    g::moveSpeed = 2;
    control().onFrame();
    EXPECT_TRUE(activo("GUIsentido"));
    EXPECT_TRUE(activo("GUIdesengancheF"));
    EXPECT_TRUE(activo("GUIdesengancheT"));

    // An end car over a blade piece cannot be uncoupled there.
    ponSobre("w02", "agujas1Recta");
    control().onFrame();
    EXPECT_TRUE(activo("GUIdesengancheF"));
    EXPECT_FALSE(activo("GUIdesengancheT"));
}

TEST_F(Bucle, OnlyTheEndThatIsAWagonOffersUncoupling) {
    forma({"w00", "w01"});
    arranca();
    control().onFrame();
    EXPECT_FALSE(activo("GUIdesengancheF"));
    EXPECT_TRUE(activo("GUIdesengancheT"));
}

TEST_F(Bucle, ComingToRestAfterRunningFastSquealsAndSettlesTheTrain) {
    forma({"w01", "w00"});
    arranca();
    control().conduccion.chirridos = true;
    g::moveSpeed = 0.45f;
    control().onFrame();
    EXPECT_EQ(oido("frenada"), 1);
    EXPECT_FALSE(control().conduccion.chirridos);
    EXPECT_FLOAT_EQ(g::dragFrontal, 1);
    EXPECT_FLOAT_EQ(cuerpo("w00").getDrag(), 1);    // the pushing car
    EXPECT_FLOAT_EQ(cuerpo("w01").getDrag(), 1.5f);

    // Under the brake the squeal has already been played.
    control().conduccion.chirridos = true;
    control().conduccion.frenoEmergencia = true;
    control().onFrame();
    EXPECT_EQ(oido("frenada"), 1);
}

TEST_F(Bucle, NoMarkerUnderThePilotAtTheStartLeavesTheButtonsHidden) {
    obj("w00/pilotoF").setPosition({50, 0.5f, 0});  // nothing below
    frames(2);
    toca("GUIempieza");
    EXPECT_TRUE(activo("Botones"));
    frames(1);
    EXPECT_FALSE(activo("Botones"));
    EXPECT_EQ(control().conduccion.suelo, "");
}

}  // namespace
