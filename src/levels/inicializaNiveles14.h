#pragma once
// The set-up of the tutorial scene (levels 1 to 4): before the first frame it
// resets the level's shared state, freezes the locomotive, empties the train list
// and applies the record of the chosen level d::nivel. A number the scene does not
// hold applies no record.

#include "platform/behaviour/Behaviour.h"

#include <string>
#include <vector>

class inicializaNiveles14 : public chuchu::Behaviour {
public:
    // The direction button "GUIsentido", found when the object is created.
    chuchu::GameObject* guisentido = nullptr;
    // Pictures of the message panel in levels 1 to 4 (scene data).
    std::string tuto1, tuto2, tuto3, tuto4;

    void onCreate() override;
    void onStart() override;
    virtual void defineNivel1();
    virtual void defineNivel2();
    virtual void defineNivel3();
    virtual void defineNivel4();

    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;
};
