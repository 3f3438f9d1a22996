// Chase camera: sideways and lengthwise moves of the pivot, and the three views.
#include "Banco.h"

#include "locomotive/TrenComun.h"

using namespace chuchu;

namespace {

class Camaras : public Banco {
protected:
    GameObject& pivote() { return obj("pivotCamara"); }
    void ponPivote(float x, float z) { pivote().setLocalPosition({x, 1.5f, z}); }
    // Runs the camera step until the pending move ends; returns the steps made.
    int pasos(bool& pendiente) {
        int n = 0;
        while (pendiente && n < 500) {
            control().cambiosCamara();
            ++n;
        }
        return n;
    }
};

TEST_F(Camaras, ASideMarkerSendsThePivotAcrossToTheFirstPositionBeyondItsTarget) {
    ponPivote(3, -6);
    TrenComun::marcaCamara("ccd");
    EXPECT_EQ(pasos(g::cambioCamaraX), 35);
    EXPECT_NEAR(pivote().localPosition().x, -4.0f, 1e-4);
    EXPECT_FLOAT_EQ(pivote().localPosition().z, -6);

    // Centring comes back from the side and snaps to 0 in its window; camaraX turns.
    TrenComun::marcaCamara("ccc");
    const int antes = g::camaraX;
    EXPECT_GT(pasos(g::cambioCamaraX), 0);
    EXPECT_EQ(pivote().localPosition().x, 0.0f);
    EXPECT_EQ(g::camaraX, -antes);

    // So the next side marker sends it back to the side it came from.
    TrenComun::marcaCamara("cci");
    pasos(g::cambioCamaraX);
    EXPECT_NEAR(pivote().localPosition().x, -4.0f, 0.21f);
}

TEST_F(Camaras, ReversingSwingsThePivotToTheOtherEndAndBack) {
    ponPivote(3, -6);
    control().cambioSentido();
    EXPECT_EQ(pasos(g::cambioCamaraZ), 61);
    EXPECT_NEAR(pivote().localPosition().z, 6.2f, 0.01f);
    EXPECT_FLOAT_EQ(pivote().localPosition().x, 3);
    control().cambioSentido();
    pasos(g::cambioCamaraZ);
    EXPECT_LE(pivote().localPosition().z, -6);
}

TEST_F(Camaras, OnlyTheMoveNamedByTheAxisRuns) {
    ponPivote(3, -6);
    TrenComun::marcaCamara("ccd");
    for (int i = 0; i < 5; ++i) control().cambiosCamara();
    const float x = pivote().localPosition().x;
    control().cambioSentido();  // a lengthwise request suspends the sideways move
    pasos(g::cambioCamaraZ);
    EXPECT_FLOAT_EQ(pivote().localPosition().x, x);
    EXPECT_TRUE(g::cambioCamaraX);
    control().cambiosCamara();
    EXPECT_FLOAT_EQ(pivote().localPosition().x, x);
}

TEST_F(Camaras, AnUncouplingAtThePivotsEndBringsItIn) {
    forma({"w00", "w01", "w02"});
    g::camaraLimAtras = -10;
    ponPivote(3, -10);
    g::engancheT = true;
    control().controlEnganches();
    EXPECT_FLOAT_EQ(g::camaraLimAtras, -6);
    EXPECT_EQ(control().conduccion.correccion, -1);
    pasos(g::cambioCamaraZ);
    // The first position at or beyond the limit, up to one step past it.
    EXPECT_GE(pivote().localPosition().z, -6.0f);
    EXPECT_LE(pivote().localPosition().z, -5.79f);
}

TEST_F(Camaras, ThePivotWaitsDuringTheUncouplingPause) {
    forma({"w00", "w01"});
    arranca();
    g::cambioCamaraZ = true;
    g::cambioEje = "z";
    g::camaraZ = -1;
    ponPivote(3, -6);
    toca("GUIdesengancheT");
    frames(1);  // one step of the move, then the release
    const float z = pivote().localPosition().z;
    EXPECT_NEAR(z, -5.8f, 1e-4);
    frames(5);
    EXPECT_EQ(g::juego, 0);
    EXPECT_FLOAT_EQ(pivote().localPosition().z, z);
    frames(15);  // driving resumes, and so does the move
    EXPECT_EQ(g::juego, 1);
    EXPECT_GT(pivote().localPosition().z, z);
}

TEST_F(Camaras, CameraButtonCyclesAndReversingSwapsFrontAndRear) {
    EXPECT_TRUE(activo("MainCamera"));
    EXPECT_FALSE(activo("camaraFrontal"));
    toca("GUIcamara");
    EXPECT_EQ(g::camaraActual, 2);
    EXPECT_TRUE(activo("camaraFrontal"));
    EXPECT_FALSE(activo("MainCamera"));

    control().cambioSentido();  // the front view follows the travel: rear view now
    EXPECT_EQ(g::camaraActual, 3);
    EXPECT_TRUE(activo("camaraTrasera"));
    EXPECT_FALSE(activo("camaraFrontal"));
    control().cambioSentido();
    EXPECT_EQ(g::camaraActual, 2);
    EXPECT_TRUE(activo("camaraFrontal"));

    toca("GUIcamara");
    toca("GUIcamara");
    EXPECT_EQ(g::camaraActual, 1);
    EXPECT_TRUE(activo("MainCamera"));
    EXPECT_FALSE(activo("camaraTrasera"));
    control().cambioSentido();  // the chase view is never switched
    EXPECT_EQ(g::camaraActual, 1);
    EXPECT_TRUE(activo("MainCamera"));
}

}  // namespace
