#include "locomotive/enganches.h"

#include "locomotive/TrenComun.h"
#include "platform/app/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/funciones.h"
#include "state/g.h"

#include <algorithm>

namespace {
bool enElTren(const std::string& coche) {
    return std::find(g::trenes.begin(), g::trenes.begin() + g::iTrenes + 1, coche) != g::trenes.begin() + g::iTrenes + 1;
}
}  // namespace

void enganches::onStart() { f = &find("SCRIPTS").component<funciones>(); }

std::vector<std::string> enganches::requiredNames() const {
    return {"SCRIPTS", "Conductor", "potencia", "ruedaMaster", object().name() + "/carroceria"};
}

// The cars are driven through their own rigid bodies, the level flow through "SCRIPTS".
std::vector<chuchu::RequiredComponent> enganches::requiredComponents() const {
    return {chuchu::needs<chuchu::RigidBody>(), chuchu::needs<funciones>("SCRIPTS")};
}

void enganches::onContactBegin(chuchu::GameObject& other) { startSequence(contacto(other.name())); }

chuchu::Sequence enganches::contacto(std::string otro) {
    if (g::juego != 1) co_return;
    const std::string& propio = object().name();
    g::nombreColider1 = propio;
    g::nombreColider2 = otro;
    if (!TrenComun::empiezaPor(otro, "w")) co_return;
    // A car of the train does nothing on contact; two free cars do not couple.
    if (enElTren(propio)) co_return;
    if (!enElTren(otro)) co_return;

    TrenComun::suena(object(), sonidoEnganche);
    rotacionA = object().eulerAngles().y;
    rotacionB = find(otro).eulerAngles().y;
    if (!(g::moveSpeed > g::velCambio * 3)) {
        uneAlTren();
        co_return;
    }

    // Too fast: the car stays out of the train and the level is over.
    chuchu::Scene& s = scene();
    TrenComun::suena(object(), sonidoEnganche);
    TrenComun::animaConductor(s, "lloros");
    TrenComun::suena(object(), frenada);
    g::dragFrontal = 3;
    TrenComun::ponDragTodos(s, 3);
    g::juego = 9;
    g::miError = 3;
    g::potencia = 0;
    g::guibotones.setActive(false);
    chuchu::GameObject& aguja = s.find("potencia");
    const chuchu::Vec3 escala = aguja.localScale();
    aguja.setLocalScale({0, escala.y, escala.z});
    TrenComun::silenciaRuedas(s);
    co_await chuchu::wait(3.0);
    f->mensajesError();
}

void enganches::uneAlTren() {
    chuchu::Scene& s = scene();
    const std::string& propio = object().name();
    if (g::iTrenes + 1 >= g::kPlazasTren) return;
    if (g::direccion == -1) {
        // Reversing: the rear end of the train made the contact.
        g::iTrenes += 1;
        g::trenes[g::iTrenes] = propio;
        TrenComun::cuerpo(s, propio).setKinematic(false);
        if (g::camaraLimAtras > -14) g::camaraLimAtras -= 4;
        g::cambioCamaraZ = true;
        g::cambioEje = "z";
        g::piloto = &s.find(g::trenes[g::iTrenes] + "/pilotoT");
    } else if (g::direccion == 1) {
        for (int i = g::iTrenes; i >= 0; --i) g::trenes[i + 1] = g::trenes[i];
        g::trenes[0] = propio;
        g::iTrenes += 1;
        TrenComun::cuerpo(s, propio).setKinematic(false);
        if (g::camaraLimAlante < 14) g::camaraLimAlante += 4;
        g::cambioCamaraZ = true;
        g::cambioEje = "z";
        g::piloto = &s.find(g::trenes[0] + "/pilotoF");
    } else {
        return;
    }
    chuchu::Log::dev("tren: " + g::trenesComoTexto() + " (iTrenes " + std::to_string(g::iTrenes) + ")");

    // The car's own axes must point the way the train's do, so that its uncoupling
    // push goes away from the train; its body keeps the look it had.
    if (debeGirarse(rotacionA, rotacionB)) {
        chuchu::Vec3 e = object().eulerAngles();
        e.y += 180;
        object().setEulerAngles(e);
        chuchu::GameObject& carroceria = s.find(propio + "/carroceria");
        chuchu::Vec3 ec = carroceria.eulerAngles();
        ec.y = object().eulerAngles().y + 180;
        carroceria.setEulerAngles(ec);
    }
}

bool enganches::debeGirarse(float rotacionA, float rotacionB) {
    return chuchu::headingDifference(rotacionA, rotacionB) >= 90.0f;
}

static const bool registered = chuchu::registerComponent<enganches>("enganches", [](chuchu::FieldTable<enganches>& f) {
    f.add("sonidoEnganche", &enganches::sonidoEnganche);
    f.add("frenada", &enganches::frenada);
});
