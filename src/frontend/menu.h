#pragma once
// The level menu's set-up: clears the two notices, gives every unlocked level
// button its unlocked picture and opens the strip on the page of the highest
// unlocked level. The presses are handled by opcion on each button.

#include "platform/behaviour/Behaviour.h"

#include <string>

class menu : public chuchu::Behaviour {
public:
    // Pictures of unlocked buttons: levels 2 to 5, and levels 6, 7 and the eighth button.
    std::string candado1;
    std::string candado2;

    void onStart() override;
    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;
    // Every level button's picture for the unlocked count as it is now (the grown-up
    // corner opens or locks levels while the menu is shown).
    void muestraNiveles();

    // The strip's x that shows the page of level k (page 1 at 0, 270 further left each).
    static float posicionPagina(int nivel) { return static_cast<float>(270 - 270 * nivel); }

private:
    // The scene's pictures of the locked buttons 2 to 8.
    std::string bloqueados_[7];
};
