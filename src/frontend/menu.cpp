#include "frontend/menu.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "state/d.h"

#include <algorithm>

namespace {
const bool registered = chuchu::registerComponent<menu>("menu", [](chuchu::FieldTable<menu>& f) {
    f.add("candado1", &menu::candado1);
    f.add("candado2", &menu::candado2);
});

const char* const kBotones[] = {"GUInivel01", "GUInivel02", "GUInivel03", "GUInivel04",
                                "GUInivel05", "GUInivel06", "GUInivel07", "GUInivel08"};
}  // namespace

std::vector<std::string> menu::requiredNames() const {
    std::vector<std::string> nombres = {"mensajeCarga", "mensajeFinal", "desplazante"};
    nombres.insert(nombres.end(), std::begin(kBotones), std::end(kBotones));
    return nombres;
}

std::vector<chuchu::RequiredComponent> menu::requiredComponents() const {
    std::vector<chuchu::RequiredComponent> lista = {chuchu::needs<chuchu::UiText>("mensajeCarga"),
                                                    chuchu::needs<chuchu::UiText>("mensajeFinal")};
    // Level 1's button keeps its picture; the others get the unlocked one.
    for (std::size_t k = 1; k < std::size(kBotones); ++k) lista.push_back(chuchu::needs<chuchu::UiImage>(kBotones[k]));
    return lista;
}

void menu::onStart() {
    find("mensajeCarga").component<chuchu::UiText>().setText("");
    find("mensajeFinal").component<chuchu::UiText>().setText("");

    for (int k = 2; k <= 8; ++k) bloqueados_[k - 2] = find(kBotones[k - 1]).component<chuchu::UiImage>().picture;
    muestraNiveles();

    // The start-up reads the unlocked count as 1 to 8; a menu opened before it ran
    // (a developer starting here) still lands on a page.
    chuchu::GameObject& tira = find("desplazante");
    chuchu::Vec3 p = tira.position();
    p.x = posicionPagina(std::clamp(d::nivelMax, 1, 8));
    tira.setPosition(p);
}

void menu::muestraNiveles() {
    // Level 1 is always open and keeps its picture; a locked button keeps the scene's.
    for (int k = 2; k <= 8; ++k)
        find(kBotones[k - 1]).component<chuchu::UiImage>().setPicture(d::nivelMax >= k ? (k <= 5 ? candado1 : candado2)
                                                                                     : bloqueados_[k - 2]);
}
