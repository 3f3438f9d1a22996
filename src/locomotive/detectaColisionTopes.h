#pragma once
// detectaColisionTopes: on every buffer stop. A car running into it faster than
// 0.3 m/s records outcome 1 for the collision verdict; when the verdict asks
// (g::verBoing), the stop that was hit shows its bump sign for 0.6 s.

#include "platform/behaviour/Behaviour.h"

#include <string>

class detectaColisionTopes : public chuchu::Behaviour {
public:
    // 0 while idle; from 1 upward (seconds + 1) while the bump sign shows.
    float tiempo = 0;
    // Path of the bump sign being shown: the stop's name + "/boing1" or "/boing2".
    std::string hijo;

    void onStart() override;
    void onContactBegin(chuchu::GameObject& other) override;
    void onFrame() override;
};
