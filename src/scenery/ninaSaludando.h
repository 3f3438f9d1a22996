#pragma once
// A girl figure that keeps turning toward a camera about the vertical axis only;
// her wave is the figure's own animation.

#include "platform/behaviour/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"

class niñaSaludando : public chuchu::Behaviour {
public:
    chuchu::ObjectRef camara;  // what she faces
    chuchu::ObjectRef nene;    // the visible figure, which keeps its own tilt

    void onFrame() override;
};
