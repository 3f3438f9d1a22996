#pragma once
// The mini-map: markers on the HUD that follow the destination and the cars.
// Refreshed every frame, so the child sees the train move on the map; the request
// flag g::mapa is still honoured (and cleared) for code that asks for a refresh.
//
// Markers and their objects: "pwm" - "Metafinal", "pw00" - "w00", "pw01" - "w01",
// "pw02" - "w02", "pw03" - "w03". A marker follows its object while the object is in
// play; the marker of a car the level has removed is hidden, so the map never shows
// a wagon that is not there (levels 1 to 3 remove wagons and keep their markers;
// level 5 removes "w03" and "pw03" both). "w03" is therefore on the map in levels 4,
// 6 and 7, the levels that use it.

#include "platform/behaviour/Behaviour.h"

class mapa : public chuchu::Behaviour {
public:
    void onFrame() override;
    // Places every marker from its object's local position.
    virtual void colocaMarcas();

private:
    void colocaMarca(const char* marca, const char* objeto);
};
