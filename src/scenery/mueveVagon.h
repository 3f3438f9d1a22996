#pragma once
// A wagon's wheels turn with the distance it travels, in the sense of the train's
// direction of travel; the wagon also gets two small steady pushes (sideways, and
// down onto the track for the light ones). Runs in every phase of the level.

#include "platform/behaviour/Behaviour.h"

class mueveVagon : public chuchu::Behaviour {
public:
    void onStart() override;
    void onFrame() override;
    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;

private:
    chuchu::Vec3 posicion{0, 0, 0};
    chuchu::Vec3 rposicion{0, 0, 0};
    float dist = 0;
};
