#include "scenery/sonidoRuedaEsclava.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/g.h"

namespace {
const bool registered = chuchu::registerComponent<sonidoRuedaEsclava>(
    "sonidoRuedaEsclava", [](chuchu::FieldTable<sonidoRuedaEsclava>& f) { f.add("vol", &sonidoRuedaEsclava::vol); });
}

void sonidoRuedaEsclava::onFrame() {
    // At a crawl or at rest the wheels are silent; `vol` keeps the last running volume.
    if (g::moveSpeed <= 0.2f) {
        object().component<chuchu::AudioSource>().setVolume(0.0f);
        return;
    }
    const float v = (g::moveSpeedMax - g::moveSpeed) / 10.0f;
    vol = v < 0.2f ? 0.0f : v;
    object().component<chuchu::AudioSource>().setVolume(vol);
}

std::vector<chuchu::RequiredComponent> sonidoRuedaEsclava::requiredComponents() const {
    return {chuchu::needs<chuchu::AudioSource>()};
}
