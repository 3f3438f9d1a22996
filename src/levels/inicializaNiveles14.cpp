/*
 * Prepares the tutorial scene: it clears the shared state, then lets d::nivel choose one of four
 * records, and hands the direction button to the code that applies it. The button is looked up in
 * onCreate and used from onStart onwards. The same four records also yield the names and
 * components the scene must hold.
 */
#include "levels/inicializaNiveles14.h"

#include "levels/NivelesTabla.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/d.h"
#include "state/g.h"

namespace {
// Every record this set-up may apply, for the checks at load.
std::vector<NivelRegistro> registros() {
    return {niveles::nivel1(""), niveles::nivel2(""), niveles::nivel3(""), niveles::nivel4("")};
}
}  // namespace

// guisentido is null until this has run, and all four define methods pass it on, so none of them
// may be called earlier.
void inicializaNiveles14::onCreate() { guisentido = &find("GUIsentido"); }

void inicializaNiveles14::onStart() {
    niveles::reiniciaEstado();
    niveles::locomotoraCinematica(*this, true);
    // Must come before the record is applied: level 4's record brings a starting train of its own,
    // w00 and w03.
    niveles::vaciaTrenes();
    // Level 3's help bubble points at the switch buttons, so they stay as the
    // scene shows them until the train first sets off.
    if (d::nivel == 3) {
        defineNivel3();
        // Returning here skips the two calls that hide the switch buttons.
        return;
    }
    g::guiderecha.setActive(false);
    g::guiizquierda.setActive(false);
    if (d::nivel == 1)
        defineNivel1();
    else if (d::nivel == 2)
        defineNivel2();
    else if (d::nivel == 4)
        defineNivel4();
}

void inicializaNiveles14::defineNivel1() { niveles::aplica(*this, niveles::nivel1(tuto1), guisentido); }
void inicializaNiveles14::defineNivel2() { niveles::aplica(*this, niveles::nivel2(tuto2), guisentido); }
void inicializaNiveles14::defineNivel3() { niveles::aplica(*this, niveles::nivel3(tuto3), guisentido); }
void inicializaNiveles14::defineNivel4() { niveles::aplica(*this, niveles::nivel4(tuto4), guisentido); }

std::vector<std::string> inicializaNiveles14::requiredNames() const {
    std::vector<std::string> nombres = niveles::nombresNecesarios(registros());
    // onCreate looks this button up for every level, whatever the records name.
    nombres.push_back("GUIsentido");
    return nombres;
}

std::vector<chuchu::RequiredComponent> inicializaNiveles14::requiredComponents() const {
    return niveles::componentesNecesarios(registros());
}

// Runs during static initialisation for its side effect; the strings must stay equal to the field
// names used in scene data.
static const bool registered = chuchu::registerComponent<inicializaNiveles14>(
    "inicializaNiveles14", [](chuchu::FieldTable<inicializaNiveles14>& f) {
        f.add("tuto1", &inicializaNiveles14::tuto1);
        f.add("tuto2", &inicializaNiveles14::tuto2);
        f.add("tuto3", &inicializaNiveles14::tuto3);
        f.add("tuto4", &inicializaNiveles14::tuto4);
    });
// These are pointers to virtual methods, so a call through them reaches an override in a derived
// class.
static const bool registeredOps = chuchu::registerOperations<inicializaNiveles14>(
    "inicializaNiveles14", {{"defineNivel1", &inicializaNiveles14::defineNivel1},
                            {"defineNivel2", &inicializaNiveles14::defineNivel2},
                            {"defineNivel3", &inicializaNiveles14::defineNivel3},
                            {"defineNivel4", &inicializaNiveles14::defineNivel4}});
