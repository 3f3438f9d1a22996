/*
 * Prepares a locomotive controller for the shared driving steps of TrenComun and makes it
 * available to the scene. Creation finds the on-screen controls, and start relies on them: it
 * hides the uncouple buttons and sets the needle found there. Start then collects the pieces and
 * arrows of the switches into arrays that share one index per switch, and the operations
 * registered at the end let the scene's controls call the controller by name.
 */
#include "locomotive/miLocomotoraControl.h"

#include "locomotive/TrenComun.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/funciones.h"
#include "state/g.h"

using chuchu::GameObject;

// Entry i belongs to switch i + 1, and the same index in the left table must hold that switch's
// other piece. Right is not always the curve: marker "tC3" gives index 2, where right is
// "agujas3Recta" and left "agujas3Curva".
const std::array<const char*, miLocomotoraControl::kCambios> miLocomotoraControl::kAgujasDerecha = {
    "agujas1Curva", "agujas2Curva", "agujas3Recta", "agujas4Curva", "agujas5Recta", "agujas6Curva"};
const std::array<const char*, miLocomotoraControl::kCambios> miLocomotoraControl::kAgujasIzquierda = {
    "agujas1Recta", "agujas2Recta", "agujas3Curva", "agujas4Recta", "agujas5Curva", "agujas6Recta"};

namespace {
// n counts from 1 while the arrays count from 0, hence i + 1 in the callers: index 2 on the right
// gives "flechasD3".
std::string flecha(const char* lado, int n) { return std::string("flechas") + lado + std::to_string(n); }
}  // namespace

void miLocomotoraControl::onCreate() {
    TrenComun::creaControles(*this);
    guipotencia = &find("potencia");
}

void miLocomotoraControl::onStart() {
    TrenComun::iniciaConduccion(*this);
    // iniciaConduccion leaves this flag to its caller; here the level starts with no lengthwise
    // camera move pending.
    g::cambioCamaraZ = false;

    // Every piece and arrow is found before any of them is hidden.
    for (int i = 0; i < kCambios; ++i) tcd[i] = &find(kAgujasDerecha[i]);
    for (int i = 0; i < kCambios; ++i) tci[i] = &find(kAgujasIzquierda[i]);
    visualizaAgujas();
    for (int i = 0; i < kCambios; ++i) fcd[i] = &find(flecha("D", i + 1));
    for (int i = 0; i < kCambios; ++i) fci[i] = &find(flecha("I", i + 1));
    ocultaFlechas();

    locomotora = &find(TrenComun::kLocomotora);
    TrenComun::terminaInicio(*this, *guipotencia);
}

// The cars are driven through their own rigid bodies, the level flow through "SCRIPTS".
std::vector<chuchu::RequiredComponent> miLocomotoraControl::requiredComponents() const {
    return {chuchu::needs<chuchu::RigidBody>(), chuchu::needs<funciones>("SCRIPTS")};
}

std::vector<std::string> miLocomotoraControl::requiredNames() const {
    // Some of these, such as "efectoMeta", are looked up only when a verdict runs, long after
    // start.
    std::vector<std::string> names = {
        "GUIsentido",    "Botones",      "mascaraMenu", "GUIdesengancheT", "GUIdesengancheF", "potencia",
        "SCRIPTS",       "MainCamera",   "camaraFrontal", "camaraTrasera", "w00",            "w00/pilotoF",
        "w00/pilotoT",   "panelOculta",  "pivotCamara", "Conductor",       "efectoMeta",     "ruedaMaster",
        "GUIderecha",    "GUIizquierda"};
    // Uses the same tables and helper as onStart, so both ask for identical names.
    for (int i = 0; i < kCambios; ++i) {
        names.push_back(kAgujasDerecha[i]);
        names.push_back(kAgujasIzquierda[i]);
        names.push_back(flecha("D", i + 1));
        names.push_back(flecha("I", i + 1));
    }
    return names;
}

// Nothing here reads the bool; initialising it is what makes the registration call run.
static const bool registered = chuchu::registerComponent<miLocomotoraControl>(
    "miLocomotoraControl", registraConduccion<miLocomotoraControl>);

// The operations the scene's controls call.
static const bool registeredOps = chuchu::registerOperations<miLocomotoraControl>(
    "miLocomotoraControl", {
                               {"acelerando", &miLocomotoraControl::acelerando},
                               {"desacelerando", &miLocomotoraControl::desacelerando},
                               {"sueltaPedal", &miLocomotoraControl::sueltaPedal},
                               {"frenadaEmergencia", &miLocomotoraControl::frenadaEmergencia},
                               {"cambioSentido", &miLocomotoraControl::cambioSentido},
                               {"desenganchaVagonTrasero", &miLocomotoraControl::desenganchaVagonTrasero},
                               {"desenganchaVagonDelantero", &miLocomotoraControl::desenganchaVagonDelantero},
                               {"cambiandoCamara", &miLocomotoraControl::cambiandoCamara},
                               {"cambioViasDer", &miLocomotoraControl::cambioViasDer},
                               {"cambioViasIzq", &miLocomotoraControl::cambioViasIzq},
                           });
