#pragma once
// The coal counter: burns the level's coal each frame while the level runs and
// shows what is left as a whole number. The burn is per frame, not per second.

#include "platform/behaviour/Behaviour.h"

class cronometro : public chuchu::Behaviour {
public:
    void onFrame() override;
    // The label it writes is its own object's.
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;

    // The coal burnt in one frame at a speed: a five-hundredth of the speed, and
    // never less than 0.002 (the burn of a standing train, up to 1 m/s).
    static float quemaPorFrame(float velocidad);

private:
    float delta = 0;
    int cronoInt = 0;
};
