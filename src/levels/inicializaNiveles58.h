#pragma once
// The set-up of the second level scene (levels 5 to 7): junction guides, the reset
// of the level's shared state, a frozen locomotive, an empty train list, hidden
// switch buttons, then the record of the chosen level d::nivel, and the coal
// label "textTime" showing the reserve the level grants.

#include "platform/behaviour/Behaviour.h"

#include <string>
#include <vector>

class inicializaNiveles58 : public chuchu::Behaviour {
public:
    // Pictures of the message panel in levels 5 to 7 (scene data).
    std::string tuto5, tuto6, tuto7;

    void onStart() override;
    virtual void defineNivel5();
    virtual void defineNivel6();
    virtual void defineNivel7();

    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;
};
