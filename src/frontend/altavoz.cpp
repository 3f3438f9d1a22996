#include "frontend/altavoz.h"

#include "platform/audio/Speech.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiText.h"

namespace {
const bool registered = chuchu::registerComponent<altavoz>("altavoz", [](chuchu::FieldTable<altavoz>& f) {
    f.add("etiquetas", &altavoz::etiquetas);
});
const bool registeredOps = chuchu::registerOperations<altavoz>("altavoz", {
    {"pulsacion", &altavoz::pulsacion},
});
}  // namespace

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
