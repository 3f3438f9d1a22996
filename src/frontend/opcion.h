#pragma once
// A press on the level menu (or on any "GUImenu" button): the arrows page the
// strip, an unlocked level button starts its level, a locked one is ignored. What
// a press does is decided by the name of the button that carries this behaviour.

#include "platform/behaviour/Behaviour.h"

#include <string>
#include <vector>

class opcion : public chuchu::Behaviour {
public:
    // Bound to the button's press.
    virtual void pulsado();
    // What the press of this button reaches: the strip, and the loading notice.
    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;

    // The strip's page limits: the page of level 1, and of the eighth button.
    static constexpr float kPaginaPrimera = 0.0f;
    static constexpr float kPaginaUltima = -1890.0f;
    static constexpr float kAnchoPagina = 270.0f;

private:
    void eligeNivel(int nivel, const char* escena);

    std::string seleccionado;
};
