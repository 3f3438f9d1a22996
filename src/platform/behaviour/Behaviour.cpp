#include "platform/behaviour/Behaviour.h"

namespace chuchu {

Behaviour::~Behaviour() = default;

bool Behaviour::isLive() const {
    if (!enabled_) return false;
    // Active in hierarchy, and neither the object nor a parent destroyed in this step.
    for (const GameObject* o = &object(); o; o = o->parent())
        if (!o->activeSelf() || o->destroyPending()) return false;
    return true;
}

void Behaviour::startSequence(Sequence sequence) {
    scene().sequences().start(*this, std::move(sequence), scene().time());
}

}  // namespace chuchu
