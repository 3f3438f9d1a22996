#include "frontend/altavoz.h"

#include "platform/audio/Speech.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiText.h"
#include "scenery/pistas.h"

#include <algorithm>

namespace {
const bool registered = chuchu::registerComponent<altavoz>("altavoz", [](chuchu::FieldTable<altavoz>& f) {
    f.add("etiquetas", &altavoz::etiquetas);
});
const bool registeredOps = chuchu::registerOperations<altavoz>("altavoz", {
    {"pulsacion", &altavoz::pulsacion},
});
// The speakers of the loaded scene, in the order they started.
std::vector<altavoz*>& vivos() {
    static std::vector<altavoz*> lista;
    return lista;
}

// A hint that starts says again what the first shown speaker says; the others keep quiet,
// since a new message would cut it anyway.
void alEmpezarPista(const std::string& /*control*/) {
    for (altavoz* a : vivos())
        if (a->object().activeInHierarchy() && a->enabled()) {
            a->pulsacion();
            return;
        }
}
}  // namespace

void altavoz::onStart() {
    static const bool oyendo = (pistas::alEmpezarPista(alEmpezarPista), true);
    (void)oyendo;
    vivos().push_back(this);
}

void altavoz::shutdown() { std::erase(vivos(), this); }

std::vector<std::string> altavoz::textos() const {
    std::vector<std::string> out;
    for (const std::string& nombre : etiquetas)
        if (auto* t = find(nombre).componentOrNull<chuchu::UiText>()) out.push_back(t->getText());
    return out;
}

void altavoz::onFrame() {
    std::vector<std::string> ahora = textos();
    if (ahora == dicho_) return;
    dicho_ = std::move(ahora);
    chuchu::Speech::say(scene(), dicho_);
}

void altavoz::pulsacion() { chuchu::Speech::say(scene(), textos()); }
