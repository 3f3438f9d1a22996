#pragma once
// Named states of a figure (looping or once), e.g. "lloros", "baile", "saludo".

#include "platform/scene/Component.h"

#include <string>

namespace chuchu {

class Animator : public Component {
public:
    // Plays the state by name from its start. Unknown: does nothing (one log line).
    void play(const std::string& state);
    const std::string& currentState() const;
};

}  // namespace chuchu
