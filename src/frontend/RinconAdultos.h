#pragma once
// The grown-up corner: a small button in the menu's top corner ("GUIrincon") that,
// held down for two seconds (a passing tap does nothing), opens the grown-up check
// and behind it a settings card over the menu: music and sound-effect volumes,
// spoken messages and hints on or off, the language, full screen, "open every
// level", "start again from level 1" (asked twice) and the store's rating page.
//
// The card is a panel over the menu rather than a scene of its own, so that leaving
// it finds the menu exactly as it was, on the same page. Every change is applied and
// saved at once (frontend/Ajustes.h holds the keys); a new language refills the
// message catalogue as start-up does and every text on show.

#include "frontend/PuertaPadres.h"
#include "frontend/TextosAdultos.h"
#include "platform/behaviour/Behaviour.h"

#include <string>
#include <string_view>
#include <vector>

namespace chuchu {
class UiText;
}

class RinconAdultos : public chuchu::Behaviour {
public:
    // How long the corner button must be held.
    static constexpr float kSegundosSostenido = 2.0f;

    ~RinconAdultos() override;
    void onStart() override;
    void onFrame() override;

    // Bound to "GUIrincon": press and release.
    virtual void aprieta();
    virtual void suelta();

    // Bound to the card's buttons.
    virtual void musicaMenos();
    virtual void musicaMas();
    virtual void efectosMenos();
    virtual void efectosMas();
    virtual void cambiaVoz();
    virtual void cambiaPistas();
    virtual void idiomaAnterior();
    virtual void idiomaSiguiente();
    virtual void cambiaPantalla();
    virtual void abreNiveles();
    virtual void empiezaDeNuevo();
    virtual void confirmaSi();
    virtual void confirmaNo();
    virtual void valora();
    virtual void cierra();
    // The page of keys and game controllers, over the card, and back.
    virtual void abreTeclas();
    virtual void cierraTeclas();

    bool abierto() const;
    // Every text on the card, in the language of the catalogue, every value as stored, and
    // full screen as the screen is.
    void muestra();

private:
    void construye();
    void abre();
    void cambiaVolumen(const char* clave, int paso);
    void cambiaInterruptor(const char* clave);
    void cambiaIdioma(int paso);
    void fijaNivelMax(int nivel);
    chuchu::UiText& etiqueta(const std::string& nombre);

    struct Rotulo {
        std::string objeto;
        TextoAdulto texto;
    };
    std::vector<Rotulo> rotulos_;
    bool pantallaMostrada_ = false;  // the full-screen switch as last shown
    // The page of keys: each line's label and the name of its rows in the input table.
    struct Accion {
        std::string objeto;
        std::string_view que;
    };
    std::vector<Accion> acciones_;
    // Each line's pad inputs: rows desde to hasta of the input table.
    struct Mandos {
        std::string objeto;
        std::size_t desde, hasta;
    };
    std::vector<Mandos> mandos_;
    PuertaPadres* puerta_ = nullptr;
    chuchu::GameObject* panel_ = nullptr;
    bool sosteniendo_ = false;
    float sostenido_ = 0;
    // 0 no question; 1 the first, 2 the second "start again" question on show.
    int pregunta_ = 0;
    TextoAdulto aviso_ = TextoAdulto::Cuantos;
};
