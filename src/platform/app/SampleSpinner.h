#pragma once
// The engine's sample: turns its object in its own frame at a steady rate.

#include "platform/behaviour/Behaviour.h"

namespace chuchu {

class SampleSpinner : public Behaviour {
public:
    // Data field "spin": degrees per second about the object's own x, y and z axes.
    Vec3 spin{0, 90, 0};
    void onFrame() override;
};

}  // namespace chuchu
