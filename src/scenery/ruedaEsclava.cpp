#include "scenery/ruedaEsclava.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/g.h"

namespace {
const bool registered = chuchu::registerComponent<ruedaEsclava>("ruedaEsclava");
}

void ruedaEsclava::onFrame() {
    // At a crawl the volume is left as it was.
    if (g::moveSpeed > 0.2f) object().component<chuchu::AudioSource>().setVolume(g::moveSpeedMax - g::moveSpeed);
}

std::vector<chuchu::RequiredComponent> ruedaEsclava::requiredComponents() const {
    return {chuchu::needs<chuchu::AudioSource>()};
}
