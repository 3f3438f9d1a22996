#include "state/funciones.h"

#include "platform/anim/Animation.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/Preferences.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "scenery/dibujosVeredicto.h"
#include "state/d.h"
#include "state/g.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

void ponTexto(funciones& f, const char* etiqueta, const std::string& texto) {
    if (auto* t = f.find(etiqueta).componentOrNull<chuchu::UiText>()) t->setText(texto);
}

void reproduce(chuchu::GameObject* panel, const char* clip) {
    if (!panel) return;
    if (auto* a = panel->componentOrNull<chuchu::Animation>()) a->play(clip);
}

// True when the first entries of the train list are exactly these cars.
bool trenEmpiezaPor(std::initializer_list<const char*> coches) {
    int i = 0;
    for (const char* coche : coches)
        if (g::trenes[i++] != coche) return false;
    return true;
}

}  // namespace

void funciones::onStart() {
    mascaramenu = &find("mascaraMenu");
    basemensajesIni = &find("baseMensajesIni");
    reproduce(basemensajesIni, "baseMensajesEntrada");
    // The mask covers the whole screen, whatever its shape.
    if (auto* canvas = find("CANVAS").componentOrNull<chuchu::Canvas>())
        if (auto* mascara = mascaramenu->componentOrNull<chuchu::UiElement>()) {
            const chuchu::Rect r = canvas->rect();
            mascara->setSize({r.width, r.height});
        }
}

void funciones::empiezaFinalizaJuego() {
    if (g::juego == 0) {
        // A level scene opened without a level (none was chosen, or the scene has no
        // level set-up) has no train to drive: it keeps waiting.
        if (g::trenes[0].empty()) {
            chuchu::Log::dataError("scene \"" + scene().name() + "\": no level was set up, so it cannot start");
            return;
        }
        g::juego = 1;
        mascaramenu->setActive(false);
        g::guibotones.setActive(true);
        if (d::nivel <= 4) g::mensajeayuda.setActive(true);
        reproduce(basemensajesIni, "baseMensajesSalida");
        return;
    }
    if (g::juego != 9) return;
    chuchu::Engine& engine = chuchu::Engine::current();
    if (d::nivel == 1 || d::nivel == 3 || d::nivel == 5) {
        engine.requestScene("menu");
    } else if (d::rateit != 0) {
        engine.requestScene("menu");
    } else {
        engine.requestScene("zrate");
        d::rateit = 9;
    }
}

void funciones::mensajesError() {
    const std::string* motivo = nullptr;
    switch (g::miError) {
    case 1: motivo = &d::texto16; break;
    case 2: motivo = &d::texto17; break;
    case 3: motivo = &d::texto18; break;
    case 4: motivo = &d::texto19; break;
    default: break;
    }
    if (motivo) {
        ponTexto(*this, "mensaje1I", d::texto14);
        ponTexto(*this, "mensaje2I", d::texto15);
        ponTexto(*this, "mensaje3I", *motivo);
        if (g::miError == 3)
            if (auto* imagen = find("panelInfo").componentOrNull<chuchu::UiImage>()) imagen->setPicture(tvelo);
    } else if (g::miError == 99) {
        ponTexto(*this, "mensaje1I", d::texto04);
        ponTexto(*this, "mensaje2I", " ");
        ponTexto(*this, "mensaje3I", d::texto05);
        // Only passing the highest open level opens the next one; it is saved at once,
        // never below what another copy of the game saved meanwhile, whose progress
        // this run then shows as well.
        if (d::nivelMax == d::nivel) {
            d::nivelMax = d::nivel + 1;
            chuchu::Preferences::raiseInt("nivelMax", d::nivelMax);
            chuchu::Preferences::save();
            d::nivelMax = std::max(d::nivelMax, chuchu::Preferences::getInt("nivelMax"));
        }
    }
    // The outcome as a picture and a sound too, for a child who cannot read the panel.
    if (chuchu::GameObject* dibujos = findOrNull("dibujosVeredicto"))
        if (auto* v = dibujos->componentOrNull<dibujosVeredicto>()) v->muestra();
    reproduce(basemensajesIni, "baseMensajesEntrada");
}

void funciones::controlConvoys1() {
    bool correcto = true;
    switch (d::nivel) {
    case 1: return;
    case 2: correcto = trenEmpiezaPor({"w00", "w01"}); break;
    case 3: correcto = trenEmpiezaPor({"w01", "w00"}); break;
    case 4: correcto = trenEmpiezaPor({"w02", "w01", "w00", ""}); break;
    default: correcto = false; break;
    }
    if (!correcto) g::miError = 4;
}

void funciones::controlConvoys2() {
    bool correcto = false;
    if (d::nivel == 7)
        correcto = trenEmpiezaPor({"w00", "w01", "w02", "w03"});
    else if (d::nivel == 6)
        correcto = trenEmpiezaPor({"w03", "w02", "w00", "w01"});
    else if (d::nivel == 5)
        correcto = trenEmpiezaPor({"w02", "w00", "w01"});
    if (!correcto) g::miError = 4;
}

static const bool registered = chuchu::registerComponent<funciones>("funciones", [](chuchu::FieldTable<funciones>& f) {
    f.add("tvelo", &funciones::tvelo);
});
static const bool registeredOps = chuchu::registerOperations<funciones>("funciones", {
    {"empiezaFinalizaJuego", &funciones::empiezaFinalizaJuego},
    {"mensajesError", &funciones::mensajesError},
    {"controlConvoys1", &funciones::controlConvoys1},
    {"controlConvoys2", &funciones::controlConvoys2},
});
