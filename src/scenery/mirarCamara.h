#pragma once
// A billboard that keeps facing the scene object "gizmoCamara".

#include "platform/behaviour/Behaviour.h"

class mirarCamara : public chuchu::Behaviour {
public:
    void onFrame() override;
    std::vector<std::string> requiredNames() const override { return {"gizmoCamara"}; }
};
