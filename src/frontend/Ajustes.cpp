/*
 * Reads and writes the settings through one table of ranges, so that a value is clamped both when
 * stored and when read back. The apply functions take no arguments: they read the stored values
 * again and pass them to the audio layer, the speech and the window, so a change must be stored
 * before it is applied.
 */
#include "frontend/Ajustes.h"

#include "platform/app/App.h"
#include "platform/app/Preferences.h"
#include "platform/audio/AudioWorld.h"
#include "platform/audio/Speech.h"

#include <algorithm>
#include <cstring>

namespace ajustes {

namespace {

struct Rango {
    const char* clave;
    int minimo, maximo, siFalta;
};

const Rango kRangos[] = {
    {kVoz, 0, 1, 1},
    {kPistas, 0, 1, 1},
    {kVolumenMusica, 0, 100, 100},
    {kVolumenEfectos, 0, 100, 100},
    {kIdioma, 0, kNumIdiomas, 0},
    {kPantallaCompleta, 0, 1, 0},
};

const Rango& rango(const char* clave) {
    // Keys are compared by their text, not by pointer. A key not in the table gets the first row,
    // that of kVoz: 0 to 1, and 1 when absent.
    for (const Rango& r : kRangos)
        if (std::strcmp(r.clave, clave) == 0) return r;
    return kRangos[0];
}

// The order is part of the stored data: kIdioma holds a position in this table plus one, so moving
// a row changes the language of existing preferences.
const IdiomaDelJuego kIdiomas[kNumIdiomas] = {
    {Idioma::English, "English", "English"},
    {Idioma::Spanish, "Spanish", "Español"},
    {Idioma::French, "French", "Français"},
    {Idioma::German, "German", "Deutsch"},
    {Idioma::Italiano, "Italian", "Italiano"},
    {Idioma::Portuguese, "Portuguese", "Português"},
    {Idioma::Russian, "Russian", "Русский"},
    {Idioma::Japanese, "Japanese", "日本語"},
    {Idioma::ChinoSimplificado, "ChineseSimplified", "简体中文"},
    {Idioma::ChinoTradicional, "ChineseTraditional", "繁體中文"},
    {Idioma::Indonesio, "Indonesian", "Bahasa Indonesia"},
};

}  // namespace

int lee(const char* clave) {
    const Rango& r = rango(clave);
    if (!chuchu::Preferences::hasKey(clave)) return r.siFalta;
    return std::clamp(chuchu::Preferences::getInt(clave), r.minimo, r.maximo);
}

void guarda(const char* clave, int valor) {
    const Rango& r = rango(clave);
    chuchu::Preferences::setInt(clave, std::clamp(valor, r.minimo, r.maximo));
    chuchu::Preferences::save();
}

const IdiomaDelJuego* idiomasDelJuego() { return kIdiomas; }

std::string nombreIdioma() {
    const int elegido = lee(kIdioma);
    // Choice 2 gives kIdiomas[1], "Spanish". The clamp in lee() keeps the index between 0 and 10
    // even when the stored number is out of range.
    return elegido == 0 ? chuchu::App::systemLanguage() : kIdiomas[elegido - 1].nombreSistema;
}

void aplicaSonido() {
    chuchu::AudioWorld::setGroupGain("music", float(lee(kVolumenMusica)) / 100.0f);
    chuchu::AudioWorld::setGroupGain("effects", float(lee(kVolumenEfectos)) / 100.0f);
    chuchu::Speech::setEnabled(lee(kVoz) != 0);
}

void aplicaSonidoYPantalla() {
    aplicaSonido();
    chuchu::App::setFullscreen(lee(kPantallaCompleta) == 1);
}

}  // namespace ajustes
