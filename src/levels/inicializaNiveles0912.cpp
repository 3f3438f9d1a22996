/*
 * Prepares its scene for level 5 by overwriting d::nivel, clearing the shared state and applying a
 * record without a composition. The junction guides are stored in g first, then the state and the
 * train list are cleared and the switch buttons hidden, and the record comes last. The same record
 * builders feed both the set-up and the lists of names and components the scene must hold.
 */
#include "levels/inicializaNiveles0912.h"

#include "levels/NivelesTabla.h"
#include "platform/app/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/d.h"
#include "state/g.h"

namespace {

// Works on its own copy, so the table's record keeps its composition for inicializaNiveles58.
NivelRegistro sinComposicion(NivelRegistro n) {
    n.composicion.reset();
    return n;
}

// Every record this set-up may apply, for the checks at load.
std::vector<NivelRegistro> registros() {
    return {niveles::nivel5SinColocar(""), sinComposicion(niveles::nivel6("")), sinComposicion(niveles::nivel7(""))};
}

}  // namespace

void inicializaNiveles0912::onStart() {
    d::nivel = 5;
    chuchu::Log::dev("nivel=" + std::to_string(d::nivel));
    g::bifurcacionEntrada = &find("guiaBifurcacionEntrada");
    g::bifurcacionSalida = &find("guiaBifurcacionSalida");
    niveles::reiniciaEstado();
    // False here, where the other two set-ups pass true.
    niveles::locomotoraCinematica(*this, false);
    niveles::vaciaTrenes();
    g::guiderecha.setActive(false);
    g::guiizquierda.setActive(false);
    if (d::nivel == 7)
        defineNivel7();
    else if (d::nivel == 6)
        defineNivel6();
    else if (d::nivel == 5)
        defineNivel5();
}

void inicializaNiveles0912::defineNivel5() { niveles::aplica(*this, niveles::nivel5SinColocar(tuto5), nullptr); }
void inicializaNiveles0912::defineNivel6() {
    niveles::aplica(*this, sinComposicion(niveles::nivel6(tuto6)), nullptr);
}
void inicializaNiveles0912::defineNivel7() {
    niveles::aplica(*this, sinComposicion(niveles::nivel7(tuto7)), nullptr);
}

// Adds the two guides that onStart looks up itself, since no record mentions them. A new find
// there needs its name here too.
std::vector<std::string> inicializaNiveles0912::requiredNames() const {
    std::vector<std::string> nombres = niveles::nombresNecesarios(registros());
    for (const char* n : {"guiaBifurcacionEntrada", "guiaBifurcacionSalida"}) nombres.push_back(n);
    return nombres;
}

std::vector<chuchu::RequiredComponent> inicializaNiveles0912::requiredComponents() const {
    return niveles::componentesNecesarios(registros());
}

// Runs during static initialisation for its side effect. The strings are the names under which the
// class and its fields are known, so renaming a member must not change them.
static const bool registered = chuchu::registerComponent<inicializaNiveles0912>(
    "inicializaNiveles0912", [](chuchu::FieldTable<inicializaNiveles0912>& f) {
        f.add("tuto5", &inicializaNiveles0912::tuto5);
        f.add("tuto6", &inicializaNiveles0912::tuto6);
        f.add("tuto7", &inicializaNiveles0912::tuto7);
    });
static const bool registeredOps = chuchu::registerOperations<inicializaNiveles0912>(
    "inicializaNiveles0912", {{"defineNivel5", &inicializaNiveles0912::defineNivel5},
                              {"defineNivel6", &inicializaNiveles0912::defineNivel6},
                              {"defineNivel7", &inicializaNiveles0912::defineNivel7}});
