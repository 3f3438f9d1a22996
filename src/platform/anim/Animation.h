#pragma once
// Named clips of local position, rotation and scale keys, played on the object
// that carries this component (e.g. "baseMensajesEntrada": the panel slides in).

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <string>

namespace chuchu {

class Animation : public Component {
public:
    // Data field "clips": { "NAME": { "duration": s, "keys": [ {"t": 0, "position": [...],
    // "rotation": [...], "scale": [...]}, ... ] } }; "playOnStart": a clip name.
    // Plays the clip from its start; a clip already playing is replaced. Unknown: does nothing.
    void play(const std::string& clip);
    bool isPlaying() const;
};

}  // namespace chuchu
