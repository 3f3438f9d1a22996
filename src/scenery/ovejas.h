#pragma once
// A sheep by the line. While the level runs it hops every few seconds (its own
// period, 3 to 5.5 s), or pushes itself back up when it lies tipped over; when a
// body enters its trigger volume (the train passing) it jumps and bleats, in any
// phase of the level. Its object carries a rigid body, an audio source and a trigger.

#include "platform/behaviour/Behaviour.h"

#include <string>

class ovejas : public chuchu::Behaviour {
public:
    float cronoOveja = 0;     // seconds between two checks, drawn once at the start
    float crono = 0;          // seconds since the last check or trigger
    float fuerzaSalto1 = 0;   // scale of the jump force
    float fuerzaSalto2 = 0;   // upward force of the last righting push
    std::string balido;       // the bleat clip

    void onStart() override;
    void onFrame() override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;
    // The periodic check: jump, or push back up.
    virtual void verifica();
    void onTriggerEnter(chuchu::GameObject& other) override;

private:
    void salta();
};
