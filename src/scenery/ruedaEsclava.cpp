#include "scenery/ruedaEsclava.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/g.h"

namespace {
const bool registered = chuchu::registerComponent<ruedaEsclava>("ruedaEsclava");
}

void ruedaEsclava::onFrame() {
    // At a crawl or at rest the wheels are silent: a standing train does not rumble on.
    object().component<chuchu::AudioSource>().setVolume(g::moveSpeed > 0.2f ? g::moveSpeedMax - g::moveSpeed : 0.0f);
}

std::vector<chuchu::RequiredComponent> ruedaEsclava::requiredComponents() const {
    return {chuchu::needs<chuchu::AudioSource>()};
}
