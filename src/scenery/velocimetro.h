#pragma once
// The speedometer needle: 15 degrees per metre per second, clockwise, stopping at
// half a turn (12 m/s and more).

#include "platform/behaviour/Behaviour.h"

class velocimetro : public chuchu::Behaviour {
public:
    // Runs each time the GUI is drawn; the whole world rotation is overwritten, so
    // the needle's resting orientation is the zero rotation.
    void onGui() override;

    // The needle's angle about z for a speed, in degrees (0 to -180).
    static float anguloAguja(float velocidad);
};
