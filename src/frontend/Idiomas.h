#pragma once
// Which of the game's eleven text languages a system language name selects.
// Names are the English ones the platform reports, compared exactly; every other
// name ("English", "Dutch", "Unknown", ...) keeps the English texts.

#include <array>
#include <string_view>

class d;

enum class Idioma {
    English,
    Spanish,
    Russian,
    French,
    Portuguese,
    German,
    Japanese,
    ChinoSimplificado,
    ChinoTradicional,
    Italiano,
    Indonesio,
};

// The bare "Chinese" selects the simplified characters, as "ChineseSimplified" does.
Idioma idiomaDeTextos(std::string_view nombreSistema);

// Every language, English first (the order the speech folders are made in).
inline constexpr std::array<Idioma, 11> kIdiomas = {
    Idioma::English, Idioma::Spanish,  Idioma::Russian,           Idioma::French,
    Idioma::Portuguese, Idioma::German, Idioma::Japanese,         Idioma::ChinoSimplificado,
    Idioma::ChinoTradicional, Idioma::Italiano, Idioma::Indonesio,
};
// The folder of the language's spoken texts under speech/ ("en", "ja", "zh-Hant", ...).
const char* carpetaDeVoz(Idioma idioma);
// Runs the loader of the language on the catalogue (English first is the caller's part).
void leeDatos(d& catalogo, Idioma idioma);
