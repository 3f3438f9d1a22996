/*
 * Turns a system language name into one of the game's text languages, and a language into the name
 * of its speech folder or into a call to the loader of its texts. The name lookup walks a table
 * and settles on English when nothing matches, so a caller gets a usable language from whatever
 * string it holds. Both switches name each enumerator and have no default, so a compiler that
 * checks enum switches can point at a language added without its case.
 */
#include "frontend/Idiomas.h"

#include "state/d.h"

namespace {
struct Nombre {
    std::string_view sistema;
    Idioma idioma;
};

// English has no row because it is the answer when the search runs out of rows.
const Nombre kNombres[] = {
    {"Spanish", Idioma::Spanish},
    {"Russian", Idioma::Russian},
    {"French", Idioma::French},
    {"Portuguese", Idioma::Portuguese},
    {"German", Idioma::German},
    {"Japanese", Idioma::Japanese},
    {"Chinese", Idioma::ChinoSimplificado},
    {"ChineseSimplified", Idioma::ChinoSimplificado},
    {"ChineseTraditional", Idioma::ChinoTradicional},
    {"Italian", Idioma::Italiano},
    {"Indonesian", Idioma::Indonesio},
};
}  // namespace

Idioma idiomaDeTextos(std::string_view nombreSistema) {
    for (const Nombre& n : kNombres)
        if (n.sistema == nombreSistema) return n.idioma;
    return Idioma::English;
}

const char* carpetaDeVoz(Idioma idioma) {
    switch (idioma) {
        case Idioma::English: return "en";
        case Idioma::Spanish: return "es";
        case Idioma::Russian: return "ru";
        case Idioma::French: return "fr";
        case Idioma::Portuguese: return "pt";
        case Idioma::German: return "de";
        case Idioma::Japanese: return "ja";
        case Idioma::ChinoSimplificado: return "zh-Hans";
        case Idioma::ChinoTradicional: return "zh-Hant";
        case Idioma::Italiano: return "it";
        case Idioma::Indonesio: return "id";
    }
    // Reached only with a value outside the enumeration, such as one made by a cast.
    return "en";
}

void leeDatos(d& catalogo, Idioma idioma) {
    switch (idioma) {
        case Idioma::English: catalogo.leeDatosEnglish(); break;
        case Idioma::Spanish: catalogo.leeDatosSpanish(); break;
        case Idioma::Russian: catalogo.leeDatosRuso(); break;
        case Idioma::French: catalogo.leeDatosFrances(); break;
        case Idioma::Portuguese: catalogo.leeDatosPortugues(); break;
        case Idioma::German: catalogo.leeDatosAleman(); break;
        case Idioma::Japanese: catalogo.leeDatosJapones(); break;
        case Idioma::ChinoSimplificado: catalogo.leeDatosChinoSimplificado(); break;
        case Idioma::ChinoTradicional: catalogo.leeDatosChinoTradicional(); break;
        case Idioma::Italiano: catalogo.leeDatosItaliano(); break;
        case Idioma::Indonesio: catalogo.leeDatosIndonesio(); break;
    }
}
