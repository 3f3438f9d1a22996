#pragma once
// The grown-up corner's own texts, in the game's eleven languages. They are not
// children's messages: the catalogue of d stays as it is and these live beside it.

#include "frontend/Idiomas.h"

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
    Cuantos,  // not a text: the number of texts
};

const char* textoAdulto(TextoAdulto texto, Idioma idioma);
