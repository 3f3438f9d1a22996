#pragma once
// The grown-up corner's own texts, in the game's eleven languages. They are not
// children's messages: the catalogue of d stays as it is and these live beside it.

#include "frontend/Idiomas.h"

#include <string>
#include <string_view>

enum class TextoAdulto {
    Titulo,
    VolumenMusica,
    VolumenEfectos,
    Voz,
    Pistas,
    Idioma,
    ComoSistema,
    PantallaCompleta,
    Encendido,
    Apagado,
    AbrirNiveles,
    EmpezarDeNuevo,
    Valorar,
    Volver,
    PreguntaEmpezar,
    PreguntaSeguro,
    Si,
    No,
    NivelesAbiertos,
    NivelesDesdeUno,
    Teclas,
    CabezaQue,
    CabezaTeclas,
    CabezaMando,
    Atras,
    Cuantos,  // not a text: the number of texts
};

const char* textoAdulto(TextoAdulto texto, Idioma idioma);

// A row of the game's input table by its name (InputRow::what), in a language, for the
// corner's page of keys; null for a row it does not know.
const char* accionAdulta(std::string_view que, Idioma idioma);

// A game-controller input by its name in the input table ("dpup", "righttrigger"), as
// the grown-up sees it on the pad and reads it in a language ("D-pad ↑", "RT").
std::string nombreMando(std::string_view entrada, Idioma idioma);
