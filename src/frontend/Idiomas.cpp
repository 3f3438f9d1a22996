#include "frontend/Idiomas.h"

namespace {
struct Nombre {
    std::string_view sistema;
    Idioma idioma;
};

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
