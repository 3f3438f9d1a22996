#pragma once
// The engine's sample of a timed sequence: switches another object off and on,
// waiting `interval` seconds of game time between switches, for as long as its
// scene lasts. The play-script field "sample.blinks" counts the switches.

#include "platform/behaviour/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"

namespace chuchu {

class SampleBlinker : public Behaviour {
public:
    // Data fields: "target" (the object switched), "interval" (seconds, above 0).
    ObjectRef target;
    float interval = 1.0f;

    void onStart() override;
    std::vector<std::string> requiredNames() const override;

    static int blinks();

private:
    Sequence blink();
};

}  // namespace chuchu
