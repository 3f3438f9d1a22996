#pragma once
// Which of the game's eleven text languages a system language name selects.
// Names are the English ones the platform reports, compared exactly; every other
// name ("English", "Dutch", "Unknown", ...) keeps the English texts.

#include <string_view>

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
