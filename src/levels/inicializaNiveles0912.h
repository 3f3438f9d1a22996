#pragma once
// A second set-up for the levels 5 to 7 scene. Whatever level the menu chose it
// builds level 5 (and says so in the developer log), on the cars, stops and
// destination as the scene places them, with a free locomotive, the junction
// guides and the labels "textTime" and "textEnganches" left as the scene has them.

#include "platform/behaviour/Behaviour.h"

#include <string>
#include <vector>

class inicializaNiveles0912 : public chuchu::Behaviour {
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
