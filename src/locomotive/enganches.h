#pragma once
// enganches: on every car. A free car that touches a car of the train joins the
// train at the end that touched it, unless the train came in too fast (above
// 3 x velCambio), which ends the level. Cars are never joined physically: joining
// is putting the car's name into g::trenes.

#include "platform/behaviour/Behaviour.h"

#include <string>

class funciones;

class enganches : public chuchu::Behaviour {
public:
    // Clips (scene data): the coupling clank, and the squeal of a too-fast coupling.
    std::string sonidoEnganche = "enganche";
    std::string frenada = "frenada";
    // This car's heading and the touched train car's heading at the last accepted contact.
    float rotacionA = 0;
    float rotacionB = 0;
    // The level flow on "SCRIPTS".
    funciones* f = nullptr;

    void onStart() override;
    void onContactBegin(chuchu::GameObject& other) override;
    // The contact with another body, as a timed sequence (a too-fast coupling waits 3 s).
    virtual chuchu::Sequence contacto(std::string otro);

    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;

    // Whether a car coupled with this heading difference must be turned about to face
    // the way the train does: the smallest angle between the headings is 90 or more.
    static bool debeGirarse(float rotacionA, float rotacionB);

private:
    void uneAlTren();
};
