#pragma once
// The rating prompt (scene "zrate"): fills its four texts and handles its two
// buttons, "GUIplaca" (rate the game) and "GUIplacaNO" (not now). Both return to
// the level menu.
//
// The store page is a link out of a children's game, so the rate button first opens
// a grown-up check (PuertaPadres) built over the prompt: a number asked in words, typed
// on a keypad of digits. Only the right number stores the answer, opens the link and
// returns to the menu; a wrong number or the cancel button return as "not now" does,
// with no link opened and nothing stored.

#include "frontend/PuertaPadres.h"
#include "platform/behaviour/Behaviour.h"

#include <string>

class rateit : public chuchu::Behaviour {
public:
    // The store page; empty means the game's own page, "market://details?id=" and the
    // package identifier of the build. Only market: and https: links are opened.
    std::string enlace;

    void onStart() override;
    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;

    // Bound to the press of "GUIplaca" and "GUIplacaNO".
    virtual void pulsacion();

    // The link the rate button opens.
    std::string enlaceTienda() const;
    // The game's own store page.
    static std::string enlacePropio();
    // Opens the link when it is acceptable; only a grown-up who passed the check gets here.
    static void abreEnlace(const std::string& link);
    // True for a market: or https: link with no spaces or control characters.
    static bool enlaceAceptable(const std::string& link);

    bool puertaAbierta() const { return puerta_ && puerta_->abierta(); }

private:
    void construyePuerta();
    void abrePuerta();
    void aceptaValorar();
    void declina();

    std::string seleccionado;
    PuertaPadres* puerta_ = nullptr;
};
