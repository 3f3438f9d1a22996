/*
 * Prepares the shared level state when a level scene creates its g object, puts it back to
 * program-start values on request, and publishes it to play scripts. The state is static, so
 * onCreate renews only what must not carry over from the previous scene, while resetToProgramStart
 * clears the fields one by one. Registration runs during static initialisation and stores
 * addresses, so scripts read the current values later without further calls.
 */
#include "state/g.h"

#include "platform/app/App.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/script/ScriptHooks.h"

#include <type_traits>

void g::onCreate() {
    chuchu::App::setTargetFrameRate(30);
    // Level set-up has to fill the list after this point. An entry left from the previous level
    // would make funciones::empiezaFinalizaJuego believe a train is ready, as it tests trenes[0]
    // for emptiness.
    trenes = ListaTrenes{};
    guiderecha = &find("GUIderecha");
    guiizquierda = &find("GUIizquierda");
}

// The fields are listed by hand, so a field added to g needs its own line here or it keeps its
// value across a reset.
void g::resetToProgramStart() {
    anguloGiro = chuchu::Vec3(0, 0, 0);
    moveSpeed = 0;
    moveSpeedMax = 0;
    direccion = 0;
    aceleracion = false;
    frenada = false;
    potencia = 0;
    incremento = 0;
    dragFrontal = 0;
    juego = 0;
    crono = 0;
    nivel = 0;
    miError = 0;
    saltoColision = false;
    verBoing = false;
    potMax = 0;
    camaraLimX = camaraLimInf = camaraLimAtras = camaraLimAlante = 0;
    nombreColider1.clear();
    nombreColider2.clear();
    nombreTopeTopado.clear();
    nombreVagonTopado.clear();
    guiderecha.reset();
    guiizquierda.reset();
    guibotones.reset();
    piloto.reset();
    bifurcacionEntrada.reset();
    bifurcacionSalida.reset();
    trenes = ListaTrenes{};
    iTrenes = 0;
    camaraX = camaraZ = 0;
    cambioCamaraX = cambioCamaraZ = false;
    cambioEje.clear();
    velCambio = 0;
    engancheF = engancheT = false;
    retardo = 0;
    mensajeayuda.reset();
    mapa = 0;
    camaraActual = 0;
}

std::string g::trenesComoTexto() {
    std::string out;
    // The second condition keeps the index inside the array whatever iTrenes holds. With iTrenes =
    // 2 and cars w02, w01, w00 the result is "w02,w01,w00"; an empty list with iTrenes = 0 gives
    // "".
    for (int i = 0; i <= iTrenes && i < kPlazasTren; ++i) {
        if (i > 0) out += ',';
        out += trenes[i];
    }
    return out;
}

namespace {
using chuchu::ScriptHooks;
using chuchu::ScriptValue;

// Captures the pointer and reads through it at each query, which works because the fields are
// static and outlive the reader. Everything but a string goes through double, so a bool reads as 0
// or 1.
template <class T> void campo(const std::string& name, const T* v) {
    if constexpr (std::is_same_v<T, std::string>)
        ScriptHooks::addField(name, [v] { return ScriptValue::string(*v); });
    else
        ScriptHooks::addField(name, [v] { return ScriptValue::number(double(*v)); });
}
// As a non-template this overload wins over the one above for scene objects. The name is resolved
// at each read, so it turns to "" once the object's scene is gone.
void campo(const std::string& name, const SceneObjectRef* v) {
    ScriptHooks::addField(name, [v] { return ScriptValue::string(v->nameOrEmpty()); });
}

// Every field reads in play scripts and the trace as "g.NAME"; a scene object reads
// as its name ("" when absent), the train list as its cars joined by commas.
bool registraCampos() {
    // A vector has no conversion to a single number, so each component is published as its own
    // field.
    campo("g.anguloGiro.x", &g::anguloGiro.x);
    campo("g.anguloGiro.y", &g::anguloGiro.y);
    campo("g.anguloGiro.z", &g::anguloGiro.z);
    campo("g.moveSpeed", &g::moveSpeed);
    campo("g.moveSpeedMax", &g::moveSpeedMax);
    campo("g.direccion", &g::direccion);
    campo("g.aceleracion", &g::aceleracion);
    campo("g.frenada", &g::frenada);
    campo("g.potencia", &g::potencia);
    campo("g.incremento", &g::incremento);
    campo("g.dragFrontal", &g::dragFrontal);
    campo("g.juego", &g::juego);
    campo("g.crono", &g::crono);
    campo("g.nivel", &g::nivel);
    campo("g.miError", &g::miError);
    campo("g.saltoColision", &g::saltoColision);
    campo("g.verBoing", &g::verBoing);
    campo("g.potMax", &g::potMax);
    campo("g.camaraLimX", &g::camaraLimX);
    campo("g.camaraLimInf", &g::camaraLimInf);
    campo("g.camaraLimAtras", &g::camaraLimAtras);
    campo("g.camaraLimAlante", &g::camaraLimAlante);
    campo("g.nombreColider1", &g::nombreColider1);
    campo("g.nombreColider2", &g::nombreColider2);
    campo("g.nombreTopeTopado", &g::nombreTopeTopado);
    campo("g.nombreVagonTopado", &g::nombreVagonTopado);
    campo("g.guiderecha", &g::guiderecha);
    campo("g.guiizquierda", &g::guiizquierda);
    campo("g.guibotones", &g::guibotones);
    campo("g.piloto", &g::piloto);
    campo("g.bifurcacionEntrada", &g::bifurcacionEntrada);
    campo("g.bifurcacionSalida", &g::bifurcacionSalida);
    // An array fits neither branch of campo(), so the list gets a reader that builds the joined
    // text anew at each query.
    ScriptHooks::addField("g.trenes", [] { return ScriptValue::string(g::trenesComoTexto()); });
    campo("g.iTrenes", &g::iTrenes);
    campo("g.camaraX", &g::camaraX);
    campo("g.camaraZ", &g::camaraZ);
    campo("g.cambioCamaraX", &g::cambioCamaraX);
    campo("g.cambioCamaraZ", &g::cambioCamaraZ);
    campo("g.cambioEje", &g::cambioEje);
    campo("g.velCambio", &g::velCambio);
    campo("g.engancheF", &g::engancheF);
    campo("g.engancheT", &g::engancheT);
    campo("g.retardo", &g::retardo);
    campo("g.mensajeayuda", &g::mensajeayuda);
    campo("g.mapa", &g::mapa);
    campo("g.camaraActual", &g::camaraActual);
    return true;
}
}  // namespace

static const bool registered = chuchu::registerComponent<g>("g");
// The constant exists so that its initialiser runs the registration once.
static const bool fieldsRegistered = registraCampos();
