#pragma once
// The locomotive's driving gear and steam sound, on the master driving wheel
// "ruedaMaster" (which carries the steam sound's audio source). Runs only while the
// level is being played, so wheels, rods and sound freeze when play stops.

#include "platform/behaviour/Behaviour.h"

class giroRuedasVapor : public chuchu::Behaviour {
public:
    // The pitch last given to the steam sound.
    float pit = 1.0f;

    void onStart() override;
    void onFrame() override;
    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;

private:
    chuchu::GameObject* rueda2 = nullptr;
};
