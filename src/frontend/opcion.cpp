#include "frontend/opcion.h"

#include "platform/app/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiText.h"
#include "state/d.h"
#include "state/g.h"

namespace {
const bool registered = chuchu::registerComponent<opcion>("opcion");
const bool registeredOps = chuchu::registerOperations<opcion>("opcion", {{"pulsado", &opcion::pulsado}});

struct BotonNivel {
    const char* nombre;
    int nivel;
    const char* escena;
};

// Levels 1 to 4 are the tutorial scene, 5 to 7 the big layout. "GUInivel08" is a picture only.
const BotonNivel kNiveles[] = {
    {"GUInivel01", 1, "escena01"}, {"GUInivel02", 2, "escena01"}, {"GUInivel03", 3, "escena01"},
    {"GUInivel04", 4, "escena01"}, {"GUInivel05", 5, "escena02"}, {"GUInivel06", 6, "escena02"},
    {"GUInivel07", 7, "escena02"},
};

bool esBotonNivel(const std::string& nombre) {
    for (const BotonNivel& boton : kNiveles)
        if (nombre == boton.nombre) return true;
    return false;
}

bool esFlecha(const std::string& nombre) { return nombre == "GUIcambioMenos" || nombre == "GUIcambioMas"; }
}  // namespace

std::vector<std::string> opcion::requiredNames() const {
    const std::string& nombre = object().name();
    if (esBotonNivel(nombre) || esFlecha(nombre)) return {"desplazante"};
    return {};
}

std::vector<chuchu::RequiredComponent> opcion::requiredComponents() const {
    if (esBotonNivel(object().name())) return {chuchu::needs<chuchu::UiText>("mensajeCarga")};
    return {};
}

void opcion::pulsado() {
    seleccionado = object().name();

    if (esFlecha(seleccionado)) {
        chuchu::GameObject& tira = find("desplazante");
        chuchu::Vec3 p = tira.position();
        // Both limits are strict: at the first or last page the arrow does nothing.
        if (seleccionado == "GUIcambioMenos" && p.x < kPaginaPrimera) p.x += kAnchoPagina;
        else if (seleccionado == "GUIcambioMas" && p.x > kPaginaUltima) p.x -= kAnchoPagina;
        else return;
        tira.setPosition(p);
        return;
    }
    if (seleccionado == "GUImenu") {
        // Leaving a level in the middle abandons the train: the power it held and a
        // half-done uncoupling pause must not follow the child into the next level,
        // whose set-up keeps both as they are.
        g::potencia = 0;
        g::retardo = 0;
        chuchu::Engine::current().requestScene("menu");
        return;
    }
    for (const BotonNivel& boton : kNiveles)
        if (seleccionado == boton.nombre) {
            eligeNivel(boton.nivel, boton.escena);
            return;
        }
}

void opcion::eligeNivel(int nivel, const char* escena) {
    // A locked level gives no message.
    if (d::nivelMax < nivel) return;
    d::nivel = nivel;
    // Hiding the strip hides every level button, so no second level can be chosen.
    find("desplazante").setActive(false);
    find("mensajeCarga").component<chuchu::UiText>().setText(d::texto02);
    chuchu::Engine::current().requestScene(escena);
}
