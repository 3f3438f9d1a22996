#pragma once
// A wheel sound that is loudest while the train runs slowly: its volume is the
// level's top speed less the speed (an audio source plays anything above 1 at full).

#include "platform/behaviour/Behaviour.h"

class ruedaEsclava : public chuchu::Behaviour {
public:
    void onFrame() override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;
};
