/*
 * Prepares the second scene: it stores and shows the junction guides, clears the shared state,
 * applies the record that d::nivel selects and finally writes the reserve label. Control runs
 * straight through onStart, and the order matters because the label reads what the record has just
 * set. The records also supply the lists of required names and components, to which the set-up
 * adds its own.
 */
#include "levels/inicializaNiveles58.h"

#include "levels/NivelesTabla.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiText.h"
#include "state/d.h"
#include "state/g.h"

namespace {
// Every record this set-up may apply, for the checks at load.
std::vector<NivelRegistro> registros() { return {niveles::nivel5(""), niveles::nivel6(""), niveles::nivel7("")}; }
}  // namespace

void inicializaNiveles58::onStart() {
    g::bifurcacionEntrada = &find("guiaBifurcacionEntrada");
    g::bifurcacionSalida = &find("guiaBifurcacionSalida");
    // The entry guide starts visible and the exit guide hidden.
    g::bifurcacionEntrada.setActive(true);
    g::bifurcacionSalida.setActive(false);
    niveles::reiniciaEstado();
    niveles::locomotoraCinematica(*this, true);
    niveles::vaciaTrenes();
    g::guiderecha.setActive(false);
    g::guiizquierda.setActive(false);
    if (d::nivel == 7)
        defineNivel7();
    else if (d::nivel == 6)
        defineNivel6();
    else if (d::nivel == 5)
        defineNivel5();
    // Has to follow the define call: g::crono holds the level's reserve, 100 for level 5, only
    // once the record is applied. For a level outside 5 to 7 no record is applied, yet the label
    // is still written.
    find("textTime").component<chuchu::UiText>().setText(niveles::textoCrono(g::crono));
}

void inicializaNiveles58::defineNivel5() { niveles::aplica(*this, niveles::nivel5(tuto5), nullptr); }
void inicializaNiveles58::defineNivel6() { niveles::aplica(*this, niveles::nivel6(tuto6), nullptr); }
void inicializaNiveles58::defineNivel7() { niveles::aplica(*this, niveles::nivel7(tuto7), nullptr); }

std::vector<std::string> inicializaNiveles58::requiredNames() const {
    std::vector<std::string> nombres = niveles::nombresNecesarios(registros());
    // The three objects onStart finds by name on its own account.
    for (const char* n : {"guiaBifurcacionEntrada", "guiaBifurcacionSalida", "textTime"}) nombres.push_back(n);
    return nombres;
}

std::vector<chuchu::RequiredComponent> inicializaNiveles58::requiredComponents() const {
    std::vector<chuchu::RequiredComponent> lista = niveles::componentesNecesarios(registros());
    // onStart takes this component by reference with no test for its absence, so it is demanded
    // beforehand.
    lista.push_back(chuchu::needs<chuchu::UiText>("textTime"));
    return lista;
}

static const bool registered = chuchu::registerComponent<inicializaNiveles58>(
    "inicializaNiveles58", [](chuchu::FieldTable<inicializaNiveles58>& f) {
        f.add("tuto5", &inicializaNiveles58::tuto5);
        f.add("tuto6", &inicializaNiveles58::tuto6);
        f.add("tuto7", &inicializaNiveles58::tuto7);
    });
// The operation names map to virtual methods, so an override in a derived class is the one that
// runs.
static const bool registeredOps = chuchu::registerOperations<inicializaNiveles58>(
    "inicializaNiveles58", {{"defineNivel5", &inicializaNiveles58::defineNivel5},
                            {"defineNivel6", &inicializaNiveles58::defineNivel6},
                            {"defineNivel7", &inicializaNiveles58::defineNivel7}});
