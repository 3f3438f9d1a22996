// Track switches: blade pieces, guide arrows and the two switch buttons.
#include "Banco.h"

using namespace chuchu;

namespace {

class Cambios : public Banco {
protected:
    // Moves just the front pilot point, which is what reads markers in forward travel, then runs
    // one controller frame. The marker must differ from the last one read, because a repeated
    // marker is not treated as new.
    void enAproximacion(const char* marca) {
        ponSobre("w00/pilotoF", marca);
        control().onFrame();
    }
    int flechasVisibles() {
        int n = 0;
        // Each active arrow adds 1, so a result of 1 rules out a second arrow left showing on
        // another switch.
        for (int i = 1; i <= 6; ++i)
            n += activo("flechasD" + std::to_string(i)) + activo("flechasI" + std::to_string(i));
        return n;
    }
};

TEST_F(Cambios, LevelStartShowsLeftPiecesOnOneToThreeAndRightOnFourToSix) {
    // Left is not the same piece on each switch: it is the straight one on 1 and 2 but the curve
    // on 3. Right is the curve on 4 and 6 and the straight on 5.
    for (const char* visible : {"agujas1Recta", "agujas2Recta", "agujas3Curva", "agujas4Curva", "agujas5Recta",
                                "agujas6Curva"})
        EXPECT_TRUE(activo(visible)) << visible;
    for (const char* oculta : {"agujas1Curva", "agujas2Curva", "agujas3Recta", "agujas4Recta", "agujas5Curva",
                               "agujas6Recta"})
        EXPECT_FALSE(activo(oculta)) << oculta;
    EXPECT_EQ(flechasVisibles(), 0);
}

TEST_F(Cambios, ButtonsSetTheSwitchOfTheApproachAndItsArrow) {
    arranca();
    enAproximacion("tC3");
    EXPECT_TRUE(activo("flechasI3"));
    EXPECT_EQ(flechasVisibles(), 1);

    toca("GUIderecha");
    EXPECT_TRUE(activo("agujas3Recta"));
    EXPECT_FALSE(activo("agujas3Curva"));
    EXPECT_TRUE(activo("flechasD3"));
    EXPECT_EQ(flechasVisibles(), 1);

    // Right again on a switch already set right touches nothing.
    obj("flechasD3").setActive(false);
    // The arrow hidden by hand is a probe: had this press redrawn the switch, it would be showing
    // again.
    toca("GUIderecha");
    EXPECT_FALSE(activo("flechasD3"));
    obj("flechasD3").setActive(true);

    toca("GUIizquierda");
    EXPECT_EQ(control().conduccion.trigersCambios[2], -1);
    EXPECT_TRUE(activo("agujas3Curva"));
    EXPECT_TRUE(activo("flechasI3"));
    EXPECT_FALSE(activo("flechasD3"));
}

TEST_F(Cambios, ApproachMarkersWithoutPiecesShowButtonsButNoArrow) {
    arranca();
    enAproximacion("tC0");  // no switch at all
    // The index is the marker's digit minus one, so tC3 gives 2 and tC0 gives -1. The buttons are
    // still offered, so their handlers must cope with -1.
    EXPECT_EQ(control().conduccion.numCambio, -1);
    EXPECT_TRUE(activo("GUIderecha"));
    const auto antes = control().conduccion.trigersCambios;
    toca("GUIderecha");
    toca("GUIizquierda");
    EXPECT_EQ(control().conduccion.trigersCambios, antes);
    EXPECT_EQ(flechasVisibles(), 0);

    enAproximacion("tC7");  // a state entry with no pieces: only that entry changes
    EXPECT_EQ(control().conduccion.numCambio, 6);
    toca("GUIizquierda");
    EXPECT_EQ(control().conduccion.trigersCambios[6], -1);
    EXPECT_EQ(flechasVisibles(), 0);
    EXPECT_TRUE(activo("agujas4Curva"));
}

}  // namespace
