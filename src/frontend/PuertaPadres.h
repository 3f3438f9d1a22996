#pragma once
// The grown-up check in front of every link out of the game (and of anything else
// only a grown-up should reach): a card over the whole screen with a question written
// in words in the player's language ("For grown-ups: tap the number forty-seven"), a
// keypad of the ten digits and a cancel button. Only the number's two digits, in
// order, pass: a child who cannot yet read the words cannot match shapes, and one
// tapping at random gets through once in a hundred tries at most (once in 121 with
// the cancel button among the keys).
//
// Numbers are drawn from 22 to 69 with a last digit of 2-7 or 9: each one then has
// a regular spelling in all eleven languages (no "vingt et un", "ventotto", ...).
//
// Where a right or a wrong answer leads is the caller's:
//
//   puerta_ = &PuertaPadres::construye(object());           // hidden, in onStart
//   puerta_->abre([this] { aceptaValorar(); }, [this] { declina(); });
//
// Either way the card closes first and no link is opened by the check itself.

#include "frontend/Idiomas.h"
#include "platform/behaviour/Behaviour.h"

#include <functional>
#include <string>

struct PreguntaPadres {
    int objetivo = 0;   // the number the question asks for
    std::string texto;  // the question
};

class PuertaPadres : public chuchu::Behaviour {
public:
    using Destino = std::function<void()>;
    // Digits of the answer; the check judges once this many are typed.
    static constexpr int kCifras = 2;

    // Builds the check, hidden, as the last child of the canvas that holds `junto`,
    // so that it is drawn over everything and covers every button under it.
    static PuertaPadres& construye(chuchu::GameObject& junto);

    // Shows a new question in the player's language (the engine's random generator).
    void abre(Destino siAcierta, Destino siFalla);
    // Shows the given question.
    void abre(const PreguntaPadres& pregunta, Destino siAcierta, Destino siFalla);
    bool abierta() const;
    void onFrame() override;
    const PreguntaPadres& preguntaActual() const { return pregunta_; }
    // The digits typed for the question on the card.
    const std::string& tecleado() const { return tecleado_; }

    // Bound to the keys "GUIpuertaTecla0" to "GUIpuertaTecla9" and to "GUIpuertaNO".
    virtual void tecla0();
    virtual void tecla1();
    virtual void tecla2();
    virtual void tecla3();
    virtual void tecla4();
    virtual void tecla5();
    virtual void tecla6();
    virtual void tecla7();
    virtual void tecla8();
    virtual void tecla9();
    virtual void cancela();

    // A new question with the engine's random generator.
    static PreguntaPadres nueva(Idioma idioma);
    // Whether a number can be asked for.
    static bool numeroValido(int n);
    // The number in words, for a valid number.
    static std::string enLetras(int n, Idioma idioma);
    // The question for a valid number.
    static std::string pregunta(int n, Idioma idioma);

private:
    void teclea(int cifra);
    void muestraTecleado();
    void cierra(const Destino& destino);

    PreguntaPadres pregunta_;
    std::string tecleado_;
    Destino siAcierta_;
    Destino siFalla_;
};
