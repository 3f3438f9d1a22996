#pragma once
// An object that keeps facing a target chosen in the scene data.

#include "platform/behaviour/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"

class mirarA : public chuchu::Behaviour {
public:
    chuchu::ObjectRef camara;

    void onFrame() override;
};
