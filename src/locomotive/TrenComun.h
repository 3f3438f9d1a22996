#pragma once
// The driving rules that both locomotive controllers share (miLocomotoraControl of
// levels 5 to 7 and miLocomotoraControlTutoria of levels 1 to 4), written once.
//
// Plain functions over the shared state g. The templates take the controller itself,
// a ControladorTren (locomotive/Conduccion.h): its driving state `conduccion` and the
// operations they call through it.
// The controller's object carries the locomotive's rigid body and its audio source.
//
// Frame-step helpers that may end the frame return true when they did.

#include "locomotive/Conduccion.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/behaviour/Behaviour.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/time/Time.h"
#include "state/funciones.h"
#include "state/g.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace TrenComun {

// ---- The train's cars ----------------------------------------------------------

inline constexpr const char* kLocomotora = "w00";
// Length of the downward rays that read the ground markers.
inline constexpr float kAlcanceRayo = 0.8f;

// The rigid body of a car of the scene, found by name (asserts when it is missing).
chuchu::RigidBody& cuerpo(chuchu::Scene& scene, std::string_view coche);
// The same, or null when no such object or body exists.
chuchu::RigidBody* cuerpoOrNull(chuchu::Scene& scene, std::string_view coche);
// Index in g::trenes of the pushing car: iTrenes while direccion is +1, 0 while it
// is -1, and -1 for any other direccion (nothing is pushed then).
int indiceEmpuje();
// Drag of the pushing car = empuje, of every other car of the train = resto.
void ponDrags(chuchu::Scene& scene, float empuje, float resto);
// Drag of every car of the train.
void ponDragTodos(chuchu::Scene& scene, float drag);
// Every car of the train becomes kinematic (stops where it is), or stops being kinematic.
void congelaTren(chuchu::Scene& scene);
void descongelaTren(chuchu::Scene& scene);
// Masses for the current direction: the pushing car 200, the others 1; the pilot
// point on the leading car ("pilotoF" of trenes[0] or "pilotoT" of trenes[iTrenes]).
void aplicaMasas(chuchu::Scene& scene);

// ---- Traction and controls -----------------------------------------------------

enum class Pendiente { llano, subida, bajada };
// The pitch of a car in degrees, -180 to 180 (positive: its nose points down).
float inclinacionDe(const chuchu::GameObject& coche);
// Level while -1 < inclinacion < 1; exactly +-1 already counts as a slope.
Pendiente pendiente(float inclinacion, int direccion);
// The first steps of a traction step: the drags (pushing car dragFrontal, the others
// dragFrontal + 0.5) and the pushing car's pitch into `inclinacion`. Returns the
// pushing car's body, or null when direccion is neither +1 nor -1.
chuchu::RigidBody* preparaEmpujes(chuchu::Scene& scene, float& inclinacion);
// The level force of this step: (0, 0, direccion x potencia x step duration).
chuchu::Vec3 fuerzaTraccion();
// Applies a push (a force in the car's own axes) to the pushing car for the next
// physics step, cut down to what brings the car to the level's speed ceiling
// (moveSpeedMax, less 0.1 mm/s) where the whole push would carry it past: the coast
// above the ceiling has no drag to bring it back. Nothing is applied at the ceiling.
void empuja(chuchu::RigidBody& coche, const chuchu::Vec3& fuerza);

// Power up: flag the power as rising and release the frozen train with no drag.
void acelerando(chuchu::Scene& scene);
// Power down: flag the power as falling, when there is power to lower.
void desacelerando();
// A power control or the brake is let go: coasting drags, every flag cleared.
void sueltaPedal(chuchu::Scene& scene, bool& frenoEmergencia);

// ---- The power gauge -----------------------------------------------------------

// potencia / potMax, or 0 while the level has no power ceiling (no level record).
float fraccionPotencia();
// The gauge of the frame step: 12 positions, 0 to 11.
void dibujaIndicador(chuchu::GameObject& panelOculta, chuchu::GameObject& aguja);
// The gauge at rest when a controller starts.
void indicadorInicial(chuchu::GameObject& panelOculta, chuchu::GameObject& aguja);
// The emergency brake sends the gauge straight to zero.
void indicadorACero(chuchu::GameObject& panelOculta, chuchu::GameObject& aguja);

// ---- Ground markers ------------------------------------------------------------

// The name under an object, read by a downward ray of 0.8 m; nothing on a miss.
std::optional<std::string> leeMarca(chuchu::Scene& scene, const chuchu::GameObject& desde);
// The switch index a marker names: its digit at `posicion` minus 1; -1 without a digit.
int indiceCambio(const std::string& marca, std::size_t posicion);
bool empiezaPor(const std::string& texto, std::string_view prefijo);

// ---- Cameras ---------------------------------------------------------------------

// One step of the chase camera's pivot "pivotCamara" (0.2 per frame).
void cambiosCamara(chuchu::GameObject& pivote, int correccion);
// Camera button: chase -> front -> rear -> chase.
void cambiandoCamara(chuchu::GameObject& principal, chuchu::GameObject& frontal, chuchu::GameObject& trasera);
// On reversing, the front and rear views follow the direction of travel.
void vistasAlInvertir(chuchu::GameObject& frontal, chuchu::GameObject& trasera);
// The effect of a camera marker under the locomotive ("ccd", "cci", "ccc"); false for other names.
bool marcaCamara(const std::string& marca);

// ---- Verdicts --------------------------------------------------------------------

// Common end of every verdict: no power, no driving buttons, no power needle.
void paraJuego(chuchu::GameObject& aguja);
// Plays an animator state on the driver figure "Conductor".
void animaConductor(chuchu::Scene& scene, const std::string& estado);
// The driver's celebration, picked at random: dance about half the time.
void baile(chuchu::Scene& scene);
// The animator state for a random value from 0 to 1 (0.25 gives "Emote_Bendy_CMF").
const char* estadoBaile(float aleatorio);
// Silences the running gear's sound on "ruedaMaster".
void silenciaRuedas(chuchu::Scene& scene);
// Plays a clip once through an object's audio source at volume scale 1 (silent without one).
void suena(chuchu::GameObject& fuente, const std::string& clip);

// ---- Templates over the controller -------------------------------------------------

// Creation: the controls both controllers drive; the screen mask covers the level
// until the player starts it.
template <ControladorTren C> void creaControles(C& c) {
    Conduccion& t = c.conduccion;
    t.guisentido = &c.find("GUIsentido");
    g::guibotones = &c.find("Botones");
    t.mascaramenu = &c.find("mascaraMenu");
    t.mascaramenu->setActive(true);
    t.guidesengancheT = &c.find("GUIdesengancheT");
    t.guidesengancheF = &c.find("GUIdesengancheF");
}

// Start, first steps: the level flow, the chase view on, the driving memory cleared,
// the uncouple buttons hidden.
// Whether a lengthwise camera move is pending is the caller's to set.
template <ControladorTren C> void iniciaConduccion(C& c) {
    Conduccion& t = c.conduccion;
    t.f = &c.find("SCRIPTS").template component<funciones>();
    t.maincamera = &c.find("MainCamera");
    t.camarafrontal = &c.find("camaraFrontal");
    t.camaratrasera = &c.find("camaraTrasera");
    t.maincamera->setActive(true);
    t.camarafrontal->setActive(false);
    t.camaratrasera->setActive(false);
    g::camaraActual = 1;

    t.rpotencia = 0;
    g::velCambio = 2;
    g::cambioCamaraX = false;
    t.chirridos = false;
    t.inclinacion = 0;
    t.suelo = t.rsuelo = "";
    t.correccion = 1;
    t.guidesengancheT->setActive(false);
    t.guidesengancheF->setActive(false);
}

// Start, last steps: the camera's first side and end, the gauge at rest.
template <ControladorTren C> void terminaInicio(C& c, chuchu::GameObject& aguja) {
    g::camaraX = -1;
    g::camaraZ = 1;
    indicadorInicial(c.find("panelOculta"), aguja);
}

// A new reading under the pilot point: an approach marker shows its switch's arrow
// and buttons (where the level offers switches); any marker right after an approach
// marker hides them again. Returns true when it acted, which ends the frame.
template <ControladorTren C> bool marcaAproximacion(C& c, bool ofreceCambios = true) {
    Conduccion& t = c.conduccion;
    if (ofreceCambios && empiezaPor(t.suelo, "tC")) {
        t.numCambio = indiceCambio(t.suelo, 2);
        c.visualizaFlechas();
        g::guiderecha.setActive(true);
        g::guiizquierda.setActive(true);
        t.rsuelo = t.suelo;
        return true;
    }
    // Any other marker after an approach marker is leaving the approach, even a "th".
    if (empiezaPor(t.rsuelo, "tC")) {
        c.ocultaFlechas();
        g::guiderecha.setActive(false);
        g::guiizquierda.setActive(false);
        t.rsuelo = t.suelo;
        return true;
    }
    return false;
}

// The switch state the current approach selects (numCambio), or null outside the
// array: an approach marker numbered 0 selects no switch at all.
template <ControladorTren C> int* estadoCambioOrNull(C& c) {
    Conduccion& t = c.conduccion;
    if (unsigned(t.numCambio) >= t.trigersCambios.size()) return nullptr;
    return &t.trigersCambios[t.numCambio];
}

// A switch button: the right one turns a switch set left (-1) to the right, the left
// one the reverse; the pieces and the arrow follow at once. A press that would not
// change the setting touches nothing.
template <ControladorTren C> void cambiaVia(C& c, int desde) {
    int* estado = estadoCambioOrNull(c);
    if (!estado || *estado != desde) return;
    *estado = -desde;
    c.visualizaAgujas();
    c.visualizaFlechas();
}

// An uncouple button: the request for that end; the frame step releases the car.
// While the pause after a release runs (retardo from 1), a press does nothing: a
// child's double tap would release the next car too.
inline void pideDesenganche(bool& extremo) {
    if (g::retardo > 0) return;
    extremo = true;
    g::retardo = 0;
}

// The physics step: traction below the speed ceiling, then the locomotive's speed.
template <ControladorTren C> void pasoFisica(C& c) {
    if (g::juego != 1) return;
    if (g::potencia == 0 && g::moveSpeed > 0.01f && !c.conduccion.frenoEmergencia) g::dragFrontal = 0.3f;
    if (g::potencia > 0 && g::moveSpeed < g::moveSpeedMax) {
        g::dragFrontal = 0;
        c.aplicaEmpujes();
    }
    g::moveSpeed = glm::length(c.object().template component<chuchu::RigidBody>().velocity());
}

// The emergency brake is pressed.
template <ControladorTren C> void frenadaEmergencia(C& c, chuchu::GameObject& aguja) {
    Conduccion& t = c.conduccion;
    chuchu::Scene& s = c.scene();
    if (g::moveSpeed > 0.02f) suena(c.object(), t.sonidofrenada);
    g::potencia = 0;
    t.rpotencia = 0;
    indicadorACero(s.find("panelOculta"), aguja);
    t.frenoEmergencia = true;
    g::dragFrontal = 3;
    ponDrags(s, 1, 3);
}

// Reversing, steps 1 to 3: direction, masses and pilot point, the camera swings round.
template <ControladorTren C> void inviertePrimeraParte(C& c) {
    g::direccion = -g::direccion;
    c.aplicaMasas();
    g::camaraZ = -g::camaraZ;
    g::cambioEje = "z";
    g::cambioCamaraZ = true;
    c.conduccion.correccion = 1;
}

// Reversing, last steps: the marker under the new pilot point counts as new; the views swap.
template <ControladorTren C> void invierteUltimaParte(C& c) {
    Conduccion& t = c.conduccion;
    t.rsuelo = "#######";
    vistasAlInvertir(*t.camarafrontal, *t.camaratrasera);
}

// Frame step 1: the first ground readings, before the level starts.
template <ControladorTren C> void lecturasIniciales(C& c) {
    Conduccion& t = c.conduccion;
    if (!t.suelo.empty()) return;
    g::guibotones.setActive(false);
    if (g::juego != 0) return;
    chuchu::Scene& s = c.scene();
    if (chuchu::GameObject* p = g::piloto.getOrNull())
        if (auto m = leeMarca(s, *p)) t.suelo = t.rsuelo = *m;
    if (auto m = leeMarca(s, c.object())) t.cammara = t.rcammara = *m;
}

// Frame step 4: the buttons the player may use at this speed. The tutorial offers the
// direction and uncouple buttons only from its later levels.
template <ControladorTren C> void botonesPorVelocidad(C& c, bool ofreceSentido = true, bool ofreceDesenganche = true) {
    Conduccion& t = c.conduccion;
    if (g::moveSpeed > g::velCambio) {
        t.guisentido->setActive(false);
        t.guidesengancheF->setActive(false);
        t.guidesengancheT->setActive(false);
        t.chirridos = true;
        return;
    }
    if (ofreceSentido) t.guisentido->setActive(true);
    if (g::iTrenes >= 1 && ofreceDesenganche) {
        if (g::trenes[0] != kLocomotora) t.guidesengancheF->setActive(true);
        if (g::trenes[g::iTrenes] != kLocomotora) t.guidesengancheT->setActive(true);
    }
}

// Frame step 5: coming to rest after running fast, with a squeal and a nudge back.
template <ControladorTren C> void llegadaAlReposo(C& c) {
    Conduccion& t = c.conduccion;
    if (!(g::potencia == 0 && g::moveSpeed < 0.5f && t.chirridos)) return;
    if (!t.frenoEmergencia) suena(c.object(), t.sonidofrenada);
    t.chirridos = false;
    g::dragFrontal = 1;
    if (g::iTrenes >= 1) {
        const int p = indiceEmpuje();
        if (p >= 0)
            cuerpo(c.scene(), g::trenes[p])
                .addRelativeForce({0, 0, -float(g::direccion) * 100.0f * chuchu::Time::deltaTime()});
    }
    c.aplicaEmpujes();
}

// Frame step 6: the train is frozen once it is at rest with no power.
void congelaEnReposo(chuchu::Scene& scene);

// Frame step 7: the power follows the held control. True when the whistle blew
// (the power has just left 0), which the tutorial also uses to hide its help.
template <ControladorTren C> bool pasoPotencia(C& c) {
    bool silbo = false;
    chuchu::Scene& s = c.scene();
    if (g::aceleracion) {
        descongelaTren(s);
        g::potencia += float(g::incremento);
        if (g::potencia > 0 && c.conduccion.rpotencia == 0) {
            suena(c.object(), c.conduccion.silbato);
            silbo = true;
        }
        if (g::potencia > g::potMax) g::potencia = g::potMax;
    }
    if (g::frenada) {
        g::potencia -= float(g::incremento);
        if (g::potencia < 0) g::potencia = 0;
        ponDrags(s, 0.3f, 0.5f);
    }
    return silbo;
}

// Frame step 8: while the brake is held the train is frozen once slow enough; on a
// slope it is held from a higher speed.
template <ControladorTren C> void sujetaFreno(C& c) {
    Conduccion& t = c.conduccion;
    if (!t.frenoEmergencia) return;
    if (g::moveSpeed < 0.4f && std::fabs(t.inclinacion) < 0.5f) congelaTren(c.scene());
    if (g::moveSpeed < 1.0f && std::fabs(t.inclinacion) > 0.5f) congelaTren(c.scene());
}

// Frame steps 10.1 and 10.2: at rest on the destination the level is judged; still
// moving after a buffer stop was hit, it is lost. Destination first. True when a
// verdict started, which ends the frame.
template <ControladorTren C> bool veredictoDestinoOTope(C& c) {
    if (g::moveSpeed < 0.1f && c.conduccion.cammara == "Metafinal") {
        c.startSequence(c.verificandoFinalCorrecto());
        return true;
    }
    if (g::moveSpeed > 0.5f && g::saltoColision) {
        c.startSequence(c.verificandoFinalIncorrecto());
        return true;
    }
    return false;
}

// Frame step 10.5: no uncoupling while an end car stands on a switch's blade piece.
template <ControladorTren C> void ocultaDesengancheSobreAgujas(C& c) {
    if (g::iTrenes < 1) return;
    chuchu::Scene& s = c.scene();
    auto sobreAgujas = [&s](const std::string& coche) {
        auto m = leeMarca(s, s.find(coche));
        return m && empiezaPor(*m, "agu");
    };
    if (g::trenes[g::iTrenes] != kLocomotora && sobreAgujas(g::trenes[g::iTrenes]))
        c.conduccion.guidesengancheT->setActive(false);
    if (g::trenes[0] != kLocomotora && sobreAgujas(g::trenes[0])) c.conduccion.guidesengancheF->setActive(false);
}

// True once a verdict has decided the level: over (phase 9), or being judged on
// the destination (the winning verdict's codes 99 and 4).
inline bool nivelDecidido() { return g::juego == 9 || g::miError == 99 || g::miError == 4; }

// Frame step 11: an uncoupling request is released at once, then driving pauses
// until retardo passes 1.5 (about half a second). A request that meets a decided
// level (a verdict started in the frame of the press) is dropped: its pause would
// set the phase back to running after the level has ended.
template <ControladorTren C> void pasoDesenganche(C& c) {
    if (!g::engancheF && !g::engancheT) return;
    if (nivelDecidido()) {
        g::engancheF = g::engancheT = false;
        g::retardo = 0;
        return;
    }
    if (g::retardo == 0) {
        c.controlEnganches();
        g::retardo = 1;
        g::juego = 0;
    }
    g::retardo += chuchu::Time::deltaTime();
    if (g::retardo > 1.5f) {
        if (chuchu::RigidBody* suelto = cuerpoOrNull(c.scene(), c.conduccion.vagonDesenganchado)) {
            suelto->setMass(1);
            suelto->setDrag(1);
        }
        g::engancheF = g::engancheT = false;
        g::retardo = 0;
        g::juego = 1;
    }
}

// Releases the rear car and/or the front car of the train (rear first). The
// locomotive itself is never released, so the train always keeps it.
template <ControladorTren C> void controlEnganches(C& c) {
    Conduccion& t = c.conduccion;
    chuchu::Scene& s = c.scene();
    auto suelta = [&](int indice, float sentido) {
        t.vagonDesenganchado = g::trenes[indice];
        chuchu::RigidBody& rb = cuerpo(s, t.vagonDesenganchado);
        rb.setKinematic(false);
        t.masa = rb.getMass();
        rb.addRelativeForce({0, 0, sentido * 100.0f * t.masa});
    };
    if (g::engancheT && g::iTrenes >= 1 && g::trenes[g::iTrenes] != kLocomotora) {
        suelta(g::iTrenes, -1);
        g::trenes[g::iTrenes].clear();
        g::iTrenes -= 1;
        c.aplicaMasas();
        if (g::camaraLimAtras < -6) {
            g::camaraLimAtras += 4;
            t.correccion = -1;
            g::cambioCamaraZ = true;
            g::cambioEje = "z";
        }
        if (g::trenes[g::iTrenes] == kLocomotora) t.guidesengancheT->setActive(false);
    }
    if (g::engancheF && g::iTrenes >= 1 && g::trenes[0] != kLocomotora) {
        suelta(0, +1);
        for (int i = 0; i + 1 <= g::iTrenes; ++i) g::trenes[i] = g::trenes[i + 1];
        g::trenes[g::iTrenes].clear();
        g::iTrenes -= 1;
        c.aplicaMasas();
        if (g::camaraLimAlante > 6) {
            g::camaraLimAlante -= 4;
            t.correccion = -1;
            g::cambioCamaraZ = true;
            g::cambioEje = "z";
        }
        if (g::trenes[0] == kLocomotora) t.guidesengancheF->setActive(false);
    }
}

// The winning verdict: stopped on the destination. The composition is checked with
// `comprueba` (controlConvoys2 in levels 5 to 7, controlConvoys1 in the tutorial).
template <ControladorTren C> chuchu::Sequence verificandoFinalCorrecto(C& c, chuchu::GameObject& aguja,
                                                             void (funciones::*comprueba)()) {
    chuchu::Scene& s = c.scene();
    g::juego = 0;
    s.find("efectoMeta").setActive(false);
    paraJuego(aguja);
    g::miError = 99;
    funciones& f = *c.conduccion.f;
    (f.*comprueba)();
    if (g::miError == 99) {
        suena(c.object(), c.conduccion.finalbien);
        c.baile();
    } else {
        suena(c.object(), c.conduccion.crash);
        animaConductor(s, "lloros");
    }
    co_await chuchu::wait(3.0);
    g::juego = 9;
    c.conduccion.f->mensajesError();
}

// The collision verdict: the train hit a buffer stop and is still moving.
template <ControladorTren C> chuchu::Sequence verificandoFinalIncorrecto(C& c, chuchu::GameObject& aguja) {
    chuchu::Scene& s = c.scene();
    animaConductor(s, "lloros");
    s.find("efectoMeta").setActive(false);
    if (chuchu::RigidBody* topado = cuerpoOrNull(s, g::nombreVagonTopado)) {
        if (topado->getMass() == 200.0f) {
            topado->addRelativeImpulse({0, 1000, 0});
        } else {
            cuerpo(s, g::trenes[0]).setKinematic(true);
            topado->addRelativeImpulse({0, 20, 0});
        }
    }
    g::saltoColision = false;
    g::verBoing = true;
    silenciaRuedas(s);
    suena(c.object(), c.conduccion.crash);
    g::juego = 9;
    g::miError = 1;
    paraJuego(aguja);
    co_await chuchu::wait(3.0);
    c.conduccion.f->mensajesError();
}

}  // namespace TrenComun
