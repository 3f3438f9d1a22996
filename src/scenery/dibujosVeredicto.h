#pragma once
// dibujosVeredicto: how the level ended, as a picture on the message panel and a sound
// of its own, so that a child who cannot read the panel still knows why: the train on
// a buffer stop, the empty coal tender, a wagon hit too fast, the wagons in a muddle,
// or the train home on the star. It sits on a group of the panel whose children are
// the five pictures; the level flow calls `muestra` when the outcome panel slides in.
// The panel's own texts and its picture "panelInfo" are left as the level flow sets them.

#include "platform/behaviour/Behaviour.h"

#include <string>
#include <vector>

class dibujosVeredicto : public chuchu::Behaviour {
public:
    struct Veredicto {
        int miError;
        const char* dibujo;  // child of this object
        const char* sonido;  // clip played once through this object's audio source
    };
    static const std::vector<Veredicto>& veredictos();

    void onStart() override;
    // Shows the picture and plays the sound of the outcome in miError; none for a code
    // that has none.
    virtual void muestra();

    std::vector<std::string> requiredNames() const override;
};
