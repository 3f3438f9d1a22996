#include "platform/behaviour/Behaviour.h"

namespace chuchu {

Behaviour::~Behaviour() = default;

bool Behaviour::isLive() const { return enabled_ && object().activeInHierarchy() && !object().destroyPending(); }

void Behaviour::startSequence(Sequence sequence) {
    scene().sequences().start(*this, std::move(sequence), scene().time());
}

}  // namespace chuchu
