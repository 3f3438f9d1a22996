// The shipped scenes against the names the game looks up: every scene loads (which
// also checks each behaviour's own list), and holds the objects, bindings, clips and
// animator states that the game reaches by name at the moment of use.

#include "common/EscenaCargada.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace chuchu;

namespace {

// True when the button's list holds exactly this text: the press list, or the release list with
// alSoltar. An object without a button counts as not bound, so callers can also use it to check
// that a binding is absent.
bool ligadoA(GameObject& o, const std::string& binding, bool alSoltar = false) {
    const auto* b = o.componentOrNull<UiButton>();
    if (!b) return false;
    const auto& lista = alSoltar ? b->onRelease : b->onPress;
    return std::find(lista.begin(), lista.end(), binding) != lista.end();
}

// Names that both level scenes must hold; a slash leads from an object to one below it. A name
// added here is demanded of escena01 and escena02 alike, so one that belongs to a single scene
// goes into nivel1 or nivel2 below.
const std::vector<std::string> kNombresNivel = {
    "SCRIPTS", "CANVAS", "Botones", "w00/pilotoF", "w00/pilotoT", "w00/carroceria", "pivotCamara",
    "MainCamera", "camaraFrontal", "camaraTrasera", "gizmoCamara", "Conductor", "ruedaMaster", "ruedaSlave",
    "w01/rueda1", "w01/rueda2", "w01/carroceria", "w02/carroceria", "w03/carroceria", "Metafinal", "efectoMeta",
    "tope101/boing1", "tope201/boing2", "tope202/boing2", "baseMensajesIni", "panelInfo", "mensaje1I", "mensaje2I",
    "mensaje3I", "textEnganches", "mascaraMenu", "panelOculta", "potencia", "GUIjugar", "GUImenu", "GUIcamara",
    "GUIpotenciaMas", "GUIpotenciaMenos", "GUIfreno", "GUIsentido", "GUIderecha", "GUIizquierda",
    "GUIdesengancheT", "GUIdesengancheF", "mensajeAyuda", "mensajeAyuda/txtAyuda", "pwm", "pw00", "pw01", "pw02",
    "pw03", "agujaVelocimetro", "via", "tC1", "agujas1Curva", "agujas1Recta", "flechasD1", "flechasI1"};

}  // namespace

TEST(EscenasEnvio, EveryShippedSceneLoadsWithTheNamesTheGameLooksUp) {
    struct Caso {
        const char* escena;
        std::vector<std::string> nombres;
    };
    // Each level scene gets its own copy of the shared list, so its extra names are not asked of
    // the other one.
    std::vector<std::string> nivel1 = kNombresNivel;
    nivel1.push_back("tope203/boing2");
    std::vector<std::string> nivel2 = kNombresNivel;
    for (const char* n : {"textTime", "guiaBifurcacionEntrada", "guiaBifurcacionSalida", "trigerEntrada",
                          "trigerSalida", "ccd", "cci", "ccc"})
        nivel2.push_back(n);
    // Seven names for each of six numbers, such as "tC3", "thD3" and "agujas3Curva". For 1, five
    // of them are already in the shared list; they are just looked up twice.
    for (int i = 1; i <= 6; ++i) {
        const std::string k = std::to_string(i);
        for (const std::string& n : {"tC" + k, "thD" + k, "thI" + k, "agujas" + k + "Curva", "agujas" + k + "Recta",
                                     "flechasD" + k, "flechasI" + k})
            nivel2.push_back(n);
    }
    const std::vector<Caso> casos = {
        {"startup", {"trenInicio/ruedaMaster", "trenInicio/ruedaSlave", "biela", "pivote2", "Conductor"}},
        {"menu", {"SCRIPTS", "desplazante", "GUInivel01", "GUInivel08", "GUIcambioMas", "GUIcambioMenos",
                  "mensajeCarga", "mensajeFinal"}},
        {"zrate", {"GUImensaje1a", "GUImensaje1b", "GUImensaje2a", "GUImensaje2b", "GUIplaca", "GUIplacaNO"}},
        {"escena01", nivel1},
        {"escena02", nivel2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escena);
        // Built anew for each scene, which also resets the game's global state, so no scene sees
        // what the one before it left.
        EscenaCargada e(c.escena);
        // A scene that did not load ends the whole test here, since looking up names in it would
        // tell nothing. The missing names below are only expectations, so one run reports them
        // all.
        ASSERT_TRUE(e.cargada()) << e.error();
        for (const std::string& n : c.nombres) EXPECT_TRUE(e.scene().findOrNull(n)) << "no object \"" << n << "\"";
    }
}

TEST(EscenasEnvio, ControlsAreBoundToTheirOperations) {
    struct Control {
        const char* nombre;
        const char* operacion;
        // Marks the controls that are held down: they act on press and must also call sueltaPedal
        // when let go.
        bool sueltaPedal;
    };
    const std::vector<Control> controles = {
        {"GUIpotenciaMas", "acelerando", true},        {"GUIpotenciaMenos", "desacelerando", true},
        {"GUIfreno", "frenadaEmergencia", true},       {"GUIsentido", "cambioSentido", false},
        {"GUIderecha", "cambioViasDer", false},        {"GUIizquierda", "cambioViasIzq", false},
        {"GUIdesengancheT", "desenganchaVagonTrasero", false},
        {"GUIdesengancheF", "desenganchaVagonDelantero", false}, {"GUIcamara", "cambiandoCamara", false}};
    // The two scenes have different controllers on w00 but the same operations, so only the prefix
    // changes: "w00/miLocomotoraControlTutoria.acelerando" in the first,
    // "w00/miLocomotoraControl.acelerando" in the second.
    for (const auto& [escena, controlador] : {std::pair{"escena01", "miLocomotoraControlTutoria"},
                                              std::pair{"escena02", "miLocomotoraControl"}}) {
        SCOPED_TRACE(escena);
        EscenaCargada e(escena);
        ASSERT_TRUE(e.cargada()) << e.error();
        const std::string loco = std::string("w00/") + controlador + ".";
        for (const Control& c : controles) {
            SCOPED_TRACE(c.nombre);
            GameObject& o = e.scene().find(c.nombre);
            EXPECT_TRUE(ligadoA(o, loco + c.operacion));
            // Compared for equality, so it works both ways: a held control without the release
            // binding fails, and so does a plain one that has it.
            EXPECT_EQ(ligadoA(o, loco + "sueltaPedal", true), c.sueltaPedal);
        }
        EXPECT_TRUE(ligadoA(e.scene().find("GUIjugar"), "SCRIPTS/funciones.empiezaFinalizaJuego"));
        EXPECT_TRUE(ligadoA(e.scene().find("GUImenu"), "GUImenu/opcion.pulsado"));
    }
    EscenaCargada menu("menu");
    ASSERT_TRUE(menu.cargada()) << menu.error();
    // Each of these buttons calls a component on itself, so the binding starts with the button's
    // own name, as in "GUInivel01/opcion.pulsado".
    for (const char* b : {"GUInivel01", "GUInivel05", "GUInivel08", "GUIcambioMas", "GUIcambioMenos"})
        EXPECT_TRUE(ligadoA(menu.scene().find(b), std::string(b) + "/opcion.pulsado")) << b;
    EscenaCargada rate("zrate");
    ASSERT_TRUE(rate.cargada()) << rate.error();
    // Same pattern as in the menu, with rateit as the component on the button.
    for (const char* b : {"GUIplaca", "GUIplacaNO"})
        EXPECT_TRUE(ligadoA(rate.scene().find(b), std::string(b) + "/rateit.pulsacion")) << b;
}

TEST(EscenasEnvio, FiguresAndPanelsCarryTheStatesAndClipsPlayedByName) {
    EscenaCargada inicio("startup");
    ASSERT_TRUE(inicio.cargada()) << inicio.error();
    EXPECT_TRUE(inicio.scene().find("Conductor").component<Animator>().hasState("saludo"));
    for (const char* escena : {"escena01", "escena02"}) {
        SCOPED_TRACE(escena);
        EscenaCargada e(escena);
        ASSERT_TRUE(e.cargada()) << e.error();
        const Animator& conductor = e.scene().find("Conductor").component<Animator>();
        // States are matched by their exact names, so renaming one in the figure's data must be
        // followed here and wherever it is played.
        for (const char* s : {"lloros", "Emote_Dance_NoBones_CMF", "Emote_Bendy_CMF", "aplausos"})
            EXPECT_TRUE(conductor.hasState(s)) << s;
        const Animation& panel = e.scene().find("baseMensajesIni").component<Animation>();
        EXPECT_TRUE(panel.hasClip("baseMensajesEntrada"));
        EXPECT_TRUE(panel.hasClip("baseMensajesSalida"));
        // The level records move the help bubble by offsets from its anchors: one frame for all.
        GameObject* padre = e.scene().find("mensajeAyuda").parent();
        // Parents are compared as pointers: each anchor must hang from the very same object as the
        // bubble, not from one that is merely named alike.
        for (const char* ancla : {"GUIpotenciaMas", "GUIsentido", "GUIderecha", "GUIdesengancheT"})
            EXPECT_EQ(e.scene().find(ancla).parent(), padre) << ancla;
    }
}

TEST(EscenasEnvio, EveryLevelStartsWaitingWithItsPictureAndNothingDecided) {
    for (int nivel = 1; nivel <= 7; ++nivel) {
        SCOPED_TRACE(nivel);
        // Levels 1 to 4 are played in escena01 and 5 to 7 in escena02. The level number is set
        // before the scene loads, so objects can already read it when they start.
        EscenaCargada e(nivel <= 4 ? "escena01" : "escena02", nivel);
        ASSERT_TRUE(e.cargada()) << e.error();
        // Two seconds of game time, enough for the start-up steps and the panel's entrance to have
        // run before anything is checked.
        e.engine().runFor(2.0);
        // The fixture reset the game's state before loading, so any other value here would come
        // from the load or from these two seconds without input.
        EXPECT_EQ(g::juego, 0);
        EXPECT_EQ(g::miError, 0);
        // The picture follows the level number: level 3 must show "tuto3".
        EXPECT_EQ(e.scene().find("panelInfo").component<UiImage>().getPicture(), "tuto" + std::to_string(nivel));
        // The start/finish control is reachable once the panel has slid in.
        EXPECT_TRUE(e.scene().find("GUIjugar").activeInHierarchy());
    }
}
