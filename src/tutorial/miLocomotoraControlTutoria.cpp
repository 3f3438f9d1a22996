/*
 * Runs the train of the tutorial scene: each frame it refreshes the controls, camera and power and
 * looks for the end of the level, while the physics step is passed straight on. The shared rules
 * live in TrenComun, which is handed this object or its scene; kept here are the choice of
 * controls by d::nivel, the single switch with its arrows, the forces on slopes and the help
 * bubble. Driving state sits in conduccion and in the globals of g. onStart must come before
 * anything that shows the switch or its arrows, because it fills their pointers.
 */
#include "tutorial/miLocomotoraControlTutoria.h"

#include "locomotive/TrenComun.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/d.h"
#include "state/funciones.h"
#include "state/g.h"

using chuchu::GameObject;
using chuchu::RigidBody;
using chuchu::Vec3;

void miLocomotoraControlTutoria::onCreate() { TrenComun::creaControles(*this); }

void miLocomotoraControlTutoria::onStart() {
    TrenComun::iniciaConduccion(*this);
    // The tutorial's chase camera swings into place as the level opens.
    g::cambioCamaraZ = true;
    tuto = 1;

    // visualizaAgujas and ocultaFlechas use these pointers without a null check, so each pair is
    // looked up before the call that needs it.
    tcd1 = &find("agujas1Curva");
    tci1 = &find("agujas1Recta");
    visualizaAgujas();
    fcd1 = &find("flechasD1");
    fci1 = &find("flechasI1");
    ocultaFlechas();

    TrenComun::terminaInicio(*this, find("potencia"));
}

void miLocomotoraControlTutoria::onPhysicsStep() { TrenComun::pasoFisica(*this); }

void miLocomotoraControlTutoria::aplicaEmpujes() {
    RigidBody* empuje = TrenComun::preparaEmpujes(scene(), conduccion.inclinacion);
    if (!empuje) return;
    const Vec3 fuerza = TrenComun::fuerzaTraccion();
    // The slope depends on both the incline and the direction of travel. With a traction of F, the
    // flat gets F and a climb 6F; a descent gets no push at a moveSpeed of 7, and -F at 7.5.
    switch (TrenComun::pendiente(conduccion.inclinacion, g::direccion)) {
    case TrenComun::Pendiente::llano:
        TrenComun::empuja(*empuje, fuerza);
        break;
    case TrenComun::Pendiente::subida:
        // The little engine has to make the tutorial's climbs on its own power.
        TrenComun::empuja(*empuje, 6.0f * fuerza);
        break;
    case TrenComun::Pendiente::bajada:
        // Downhill it only holds back once the train runs really fast.
        if (g::moveSpeed > 7) TrenComun::empuja(*empuje, -fuerza);
        break;
    }
}

// The first and last steps also run while g::juego is not 1; everything between them is driving
// and needs it.
void miLocomotoraControlTutoria::onFrame() {
    TrenComun::lecturasIniciales(*this);
    if (g::juego == 1) {
        cambiosCamara();
        // The two flags unlock controls by level: level 1 gives false and false, level 3 true and
        // false, level 4 true and true.
        TrenComun::botonesPorVelocidad(*this, d::nivel >= 2, d::nivel >= 4);
        TrenComun::llegadaAlReposo(*this);
        TrenComun::congelaEnReposo(scene());
        if (TrenComun::pasoPotencia(*this)) {
            // The first set-off: the help has been read.
            g::mensajeayuda.setActive(false);
            // tuto works as a latch: once level 3 has hidden the guides here, a later true from
            // pasoPotencia leaves them as they are.
            if (tuto == 1 && d::nivel == 3) {
                g::guiderecha.setActive(false);
                g::guiizquierda.setActive(false);
                tuto = 0;
            }
        }
        TrenComun::sujetaFreno(*this);
        // The marker reading has to come before finDeNivel, whose destination check relies on it.
        // A true from either call ends the frame at once, so pasoDesenganche is skipped.
        if (indicadorYMarcas()) return;
        if (finDeNivel()) return;
    }
    TrenComun::pasoDesenganche(*this);
}

bool miLocomotoraControlTutoria::indicadorYMarcas() {
    conduccion.rpotencia = g::potencia;
    TrenComun::dibujaIndicador(find("panelOculta"), find("potencia"));
    // The tutorial layout has no camera markers; the reading only serves the destination.
    if (auto marca = TrenComun::leeMarca(scene(), object())) conduccion.cammara = conduccion.rcammara = *marca;
    // Nothing in this step can end the frame, so onFrame goes on to finDeNivel.
    return false;
}

// The verdict on destination or buffer comes first, and once it is given the ground markers are
// not read in that frame.
bool miLocomotoraControlTutoria::finDeNivel() {
    // No coal verdict here: the tutorial grants no coal.
    if (TrenComun::veredictoDestinoOTope(*this)) return true;
    GameObject* piloto = g::piloto.getOrNull();
    // Without a pilot object there is no reading, and conduccion.suelo then keeps its last value.
    // The comparison with rsuelo below lets a marker act only while it differs from that stored
    // value.
    std::optional<std::string> marca = piloto ? TrenComun::leeMarca(scene(), *piloto) : std::nullopt;
    if (marca) conduccion.suelo = *marca;
    // The switch comes in with level 3; before it the approach marker means nothing.
    if (marca && conduccion.suelo != conduccion.rsuelo && TrenComun::marcaAproximacion(*this, d::nivel >= 3))
        return true;
    TrenComun::ocultaDesengancheSobreAgujas(*this);
    return false;
}

// Exactly one blade piece is active at a time: a trigersCambios[0] of 1 shows the right one, any
// other value the left.
void miLocomotoraControlTutoria::visualizaAgujas() {
    const bool derecha = conduccion.trigersCambios[0] == 1;
    tcd1->setActive(derecha);
    tci1->setActive(!derecha);
}

void miLocomotoraControlTutoria::ocultaFlechas() {
    fcd1->setActive(false);
    fci1->setActive(false);
}

// Both arrows are cleared before one is lit, so they never show together. When numCambio is not 0
// the method stops after clearing, which leaves both hidden.
void miLocomotoraControlTutoria::visualizaFlechas() {
    if (d::nivel < 3) return;
    ocultaFlechas();
    if (conduccion.numCambio != 0) return;
    if (conduccion.trigersCambios[0] == 1)
        fcd1->setActive(true);
    else
        fci1->setActive(true);
}

void miLocomotoraControlTutoria::cambiosCamara() {
    TrenComun::cambiosCamara(find("pivotCamara"), conduccion.correccion);
}

// The shared sequence receives the composition check as a function, and that argument is what ties
// the winning verdict to the tutorial.
chuchu::Sequence miLocomotoraControlTutoria::verificandoFinalCorrecto() {
    return TrenComun::verificandoFinalCorrecto(*this, find("potencia"), &funciones::controlConvoys1);
}

chuchu::Sequence miLocomotoraControlTutoria::verificandoFinalIncorrecto() {
    return TrenComun::verificandoFinalIncorrecto(*this, find("potencia"));
}

void miLocomotoraControlTutoria::acelerando() { TrenComun::acelerando(scene()); }

void miLocomotoraControlTutoria::frenadaEmergencia() { TrenComun::frenadaEmergencia(*this, find("potencia")); }

void miLocomotoraControlTutoria::desacelerando() { TrenComun::desacelerando(); }

void miLocomotoraControlTutoria::sueltaPedal() { TrenComun::sueltaPedal(scene(), conduccion.frenoEmergencia); }

// Hiding the guides and arrows belongs between the two shared halves of the reversal;
// invierteUltimaParte expects to run last.
void miLocomotoraControlTutoria::cambioSentido() {
    TrenComun::inviertePrimeraParte(*this);
    g::guiderecha.setActive(false);
    g::guiizquierda.setActive(false);
    // Level 3's bubble is about the switch buttons, which reversing has just hidden.
    if (d::nivel == 3) g::mensajeayuda.setActive(false);
    ocultaFlechas();
    TrenComun::invierteUltimaParte(*this);
}

void miLocomotoraControlTutoria::aplicaMasas() { TrenComun::aplicaMasas(scene()); }

void miLocomotoraControlTutoria::controlEnganches() { TrenComun::controlEnganches(*this); }

void miLocomotoraControlTutoria::desenganchaVagonTrasero() { TrenComun::pideDesenganche(g::engancheT); }

void miLocomotoraControlTutoria::desenganchaVagonDelantero() { TrenComun::pideDesenganche(g::engancheF); }

void miLocomotoraControlTutoria::cambiandoCamara() {
    TrenComun::cambiandoCamara(*conduccion.maincamera, *conduccion.camarafrontal, *conduccion.camaratrasera);
}

// Both switch operations go through cambiaVia and differ only in the sign: -1 for Der, 1 for Izq.
void miLocomotoraControlTutoria::cambioViasDer() { TrenComun::cambiaVia(*this, -1); }

void miLocomotoraControlTutoria::cambioViasIzq() { TrenComun::cambiaVia(*this, 1); }

void miLocomotoraControlTutoria::baile() { TrenComun::baile(scene()); }

// The cars are driven through their own rigid bodies, the level flow through "SCRIPTS".
std::vector<chuchu::RequiredComponent> miLocomotoraControlTutoria::requiredComponents() const {
    return {chuchu::needs<chuchu::RigidBody>(), chuchu::needs<funciones>("SCRIPTS")};
}

// Each name this class looks up with find is listed here, so a new lookup needs its entry too. A
// slash gives the path to a child, as in "w00/pilotoF".
std::vector<std::string> miLocomotoraControlTutoria::requiredNames() const {
    return {"GUIsentido",   "Botones",      "mascaraMenu", "GUIdesengancheT", "GUIdesengancheF",
            "SCRIPTS",      "MainCamera",   "camaraFrontal", "camaraTrasera", "agujas1Curva",
            "agujas1Recta", "flechasD1",    "flechasI1",   "w00",             "w00/pilotoF",
            "w00/pilotoT",  "panelOculta",  "potencia",    "pivotCamara",     "efectoMeta",
            "Conductor",    "ruedaMaster"};
}

// Initialising these two constants does the registering, before main or at the latest before this
// unit's code is first used; nothing reads their values here.
static const bool registered = chuchu::registerComponent<miLocomotoraControlTutoria>(
    "miLocomotoraControlTutoria", registraConduccion<miLocomotoraControlTutoria>);
// The strings are the names under which the operations are looked up, so renaming a method leaves
// its key as it is. Methods outside this table, such as visualizaFlechas, are not reachable by
// name through it.
static const bool registeredOps = chuchu::registerOperations<miLocomotoraControlTutoria>(
    "miLocomotoraControlTutoria",
    {{"acelerando", &miLocomotoraControlTutoria::acelerando},
     {"desacelerando", &miLocomotoraControlTutoria::desacelerando},
     {"sueltaPedal", &miLocomotoraControlTutoria::sueltaPedal},
     {"frenadaEmergencia", &miLocomotoraControlTutoria::frenadaEmergencia},
     {"cambioSentido", &miLocomotoraControlTutoria::cambioSentido},
     {"desenganchaVagonTrasero", &miLocomotoraControlTutoria::desenganchaVagonTrasero},
     {"desenganchaVagonDelantero", &miLocomotoraControlTutoria::desenganchaVagonDelantero},
     {"cambiandoCamara", &miLocomotoraControlTutoria::cambiandoCamara},
     {"cambioViasDer", &miLocomotoraControlTutoria::cambioViasDer},
     {"cambioViasIzq", &miLocomotoraControlTutoria::cambioViasIzq}});
