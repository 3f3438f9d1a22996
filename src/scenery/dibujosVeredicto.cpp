/*
 * Turns the outcome code g::miError into one picture and one sound. The object hides itself at the
 * start; muestra, also registered as an operation under that name, then sets the child pictures
 * from the veredictos table and shows or hides the group.
 */
#include "scenery/dibujosVeredicto.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/g.h"

namespace {
const bool registered = chuchu::registerComponent<dibujosVeredicto>("dibujosVeredicto");
const bool registeredOps =
    chuchu::registerOperations<dibujosVeredicto>("dibujosVeredicto", {{"muestra", &dibujosVeredicto::muestra}});
}  // namespace

const std::vector<dibujosVeredicto::Veredicto>& dibujosVeredicto::veredictos() {
    static const std::vector<Veredicto> lista = {
        {1, "dibujoTope", "veredictoTope"},   {2, "dibujoCarbon", "veredictoCarbon"},
        {3, "dibujoRapido", "veredictoRapido"}, {4, "dibujoOrden", "veredictoOrden"},
        {99, "dibujoBien", "veredictoBien"},
    };
    return lista;
}

std::vector<std::string> dibujosVeredicto::requiredNames() const {
    std::vector<std::string> nombres;
    // muestra uses each child it looks up directly, so every picture in the table must exist.
    for (const Veredicto& v : veredictos()) nombres.push_back(object().name() + "/" + v.dibujo);
    return nombres;
}

void dibujosVeredicto::onStart() { object().setActive(false); }

void dibujosVeredicto::muestra() {
    const Veredicto* elegido = nullptr;
    for (const Veredicto& v : veredictos()) {
        object().findChildOrNull(v.dibujo)->setActive(v.miError == g::miError);
        if (v.miError == g::miError) elegido = &v;
    }
    // A code outside the table, such as 5, leaves elegido null: the group is hidden and no sound
    // plays.
    object().setActive(elegido != nullptr);
    if (!elegido) return;
    if (auto* a = object().componentOrNull<chuchu::AudioSource>()) a->playOneShot(elegido->sonido, 1.0f);
}
