#pragma once
// The grown-up check in front of every link out of the game: a question written in
// words in the player's language ("For grown-ups: tap the number forty-seven") and
// four buttons showing numbers in digits, one of them the right answer. A child who
// cannot yet read the words cannot pass it by matching shapes.
//
// Numbers are drawn from 22 to 69 with a last digit of 2-7 or 9: each one then has
// a regular spelling in all eleven languages (no "vingt et un", "ventotto", ...).

#include "frontend/Idiomas.h"

#include <array>
#include <string>

struct PreguntaPadres {
    int objetivo = 0;                  // the number the question asks for
    std::array<int, 4> numeros{};      // the four buttons, left to right; one is objetivo
    std::string texto;                 // the question
};

class PuertaPadres {
public:
    // A new question with the engine's random generator: the target and three other
    // numbers, all different, in a random order.
    static PreguntaPadres nueva(Idioma idioma);

    // Whether a number can be asked for.
    static bool numeroValido(int n);
    // The number in words, for a valid number.
    static std::string enLetras(int n, Idioma idioma);
    // The question for a valid number.
    static std::string pregunta(int n, Idioma idioma);
};
