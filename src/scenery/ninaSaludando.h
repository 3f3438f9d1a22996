#pragma once
// A girl figure that keeps turning toward a camera about the vertical axis only;
// her wave is the figure's own animation.

#include "platform/behaviour/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"

class niñaSaludando : public chuchu::Behaviour {
public:
    chuchu::ObjectRef camara;  // what she faces
    // The visible figure, which keeps its own tilt; best not a child of the object
    // that turns, so that the turn's tilt toward the camera does not reach it.
    chuchu::ObjectRef nene;

    void onFrame() override;
};
