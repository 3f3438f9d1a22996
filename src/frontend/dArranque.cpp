// The start-up scene: d prepares the whole run before the first frame (unlocked
// levels, frame rate, screen sleep, language and texts), then animates the start-up
// train's running gear and, four seconds after the train arrives, leaves for the menu.

#include "frontend/Ajustes.h"
#include "frontend/Idiomas.h"
#include "platform/anim/Animator.h"
#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/Preferences.h"
#include "platform/audio/Speech.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/d.h"

#include <algorithm>
#include <string>

namespace {

const bool registered = chuchu::registerComponent<d>("d");

// The levels a child can have unlocked: level 1 always, 8 once level 7 is passed.
constexpr int kNivelMinimo = 1;
constexpr int kNivelMaximo = 8;

// A damaged or hand-edited store must not lock a child out of every level:
// anything outside 1..8 reads as the nearest of the two (a missing key, 0, is level 1).
int nivelMaxLeido() {
    const int guardado = chuchu::Preferences::getInt("nivelMax");
    if (guardado == 0) return kNivelMinimo;
    const int nivel = std::clamp(guardado, kNivelMinimo, kNivelMaximo);
    if (nivel != guardado)
        chuchu::Log::dev("stored nivelMax " + std::to_string(guardado) + " is outside 1.." +
                         std::to_string(kNivelMaximo) + "; reading it as " + std::to_string(nivel));
    return nivel;
}

}  // namespace

void d::onStart() {
    nivelMax = nivelMaxLeido();

    posicion = object().position();
    rposicion = posicion;
    centro = chuchu::Vec3(-3.7f, 0.0f, 0.0f);

    chuchu::App::setScreenSleepNever();
    chuchu::App::setTargetFrameRate(30);

    espera = true;

    // A language chosen in the grown-up corner wins over the system's.
    cargaIdioma(ajustes::nombreIdioma());
    ajustes::aplicaSonidoYPantalla();
}

void d::cargaIdioma(const std::string& nombreSistema) {
    idiomaTipo = nombreSistema;
    // English first: the base every other language overwrites, and the fallback.
    leeDatosEnglish();
    const Idioma idioma = idiomaDeTextos(idiomaTipo);
    if (idioma != Idioma::English) leeDatos(*this, idioma);
    // The spoken texts of the same language; grown-ups turn them off with --pref voz=0.
    chuchu::Speech::useLanguage(carpetaDeVoz(idioma));
    chuchu::Speech::setEnabled(ajustes::lee(ajustes::kVoz) != 0);
}

void d::onFrame() {
    posicion = object().position();
    dist = glm::distance(rposicion, posicion);

    // The distance has no sign: the wheels turn the same way whichever way the train goes.
    const chuchu::Vec3 giro(dist * -100.0f, 0.0f, 0.0f);
    object().findChildOrNull("ruedaMaster")->rotate(giro);
    object().findChildOrNull("ruedaSlave")->rotate(giro);

    rposicion = posicion;

    find("biela").lookAt(find("pivote2").position());

    dist = glm::distance(posicion, centro);
    if (dist < 0.2f) {
        // Asked again every frame: a wave already playing runs on, an ended one starts again.
        find("Conductor").component<chuchu::Animator>().play("saludo");
        startSequence(muestraLogo());
    }

    if (!espera) chuchu::Engine::current().requestScene("menu");
}

chuchu::Sequence d::muestraLogo() {
    co_await chuchu::wait(4.0);
    espera = false;
}

std::vector<chuchu::RequiredComponent> d::requiredComponents() const {
    return {chuchu::needs<chuchu::Animator>("Conductor")};
}

std::vector<std::string> d::requiredNames() const {
    const std::string tren = object().path();
    return {tren + "/ruedaMaster", tren + "/ruedaSlave", "biela", "pivote2", "Conductor"};
}
