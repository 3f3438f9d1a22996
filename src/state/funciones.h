#pragma once
// funciones: the level flow of a level scene, on the object "SCRIPTS". It slides
// the message panel in with the level's task, starts the level and later leaves it
// through the start/finish control, shows the outcome (unlocking the next level
// when the level is passed) and checks the train against the order the level asks for.

#include "platform/behaviour/Behaviour.h"

#include <string>
#include <vector>

class funciones : public chuchu::Behaviour {
public:
    // The message panel "baseMensajesIni", with the clips "baseMensajesEntrada"/"baseMensajesSalida".
    chuchu::GameObject* basemensajesIni = nullptr;
    // The screen mask "mascaraMenu" that covers the screen while the level waits.
    chuchu::GameObject* mascaramenu = nullptr;
    // Picture shown on "panelInfo" after a too-fast coupling (scene data).
    std::string tvelo;

    void onStart() override;
    // The start/finish control: starts a waiting level, leaves a finished one.
    virtual void empiezaFinalizaJuego();
    // Shows the outcome of the level on the panel (3 s after the level ended).
    virtual void mensajesError();
    // Composition checks of levels 1 to 4 and of levels 5 to 7: miError = 4 when wrong.
    virtual void controlConvoys1();
    virtual void controlConvoys2();

    std::vector<std::string> requiredNames() const override {
        return {"baseMensajesIni", "mascaraMenu", "CANVAS", "panelInfo", "mensaje1I", "mensaje2I", "mensaje3I"};
    }
};
