#pragma once
// A second wheel sound that fades as the train nears its top speed, falling silent
// once it would play below 0.2.

#include "platform/behaviour/Behaviour.h"

class sonidoRuedaEsclava : public chuchu::Behaviour {
public:
    // The volume last set.
    float vol = 0.0f;

    void onFrame() override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;
};
