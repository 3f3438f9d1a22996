#include "scenery/giroRuedasVapor.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/time/Time.h"
#include "state/g.h"

#include <algorithm>
#include <cmath>

namespace {
const bool registered = chuchu::registerComponent<giroRuedasVapor>(
    "giroRuedasVapor", [](chuchu::FieldTable<giroRuedasVapor>& f) { f.add("pit", &giroRuedasVapor::pit); });
}

std::vector<std::string> giroRuedasVapor::requiredNames() const {
    return {"ruedaSlave", "biela", "pivote2", "gizmoVarillas", "varillas", "varillas2", "centroBiela"};
}

void giroRuedasVapor::onStart() { rueda2 = &find("ruedaSlave"); }

void giroRuedasVapor::onFrame() {
    if (g::juego != 1) return;

    // 1.5 radians of wheel per metre per second, backwards while running forwards.
    const float a = g::moveSpeed * -57.29578f * static_cast<float>(g::direccion) * 1.5f * chuchu::Time::deltaTime();
    g::anguloGiro = chuchu::Vec3(a, 0.0f, 0.0f);
    object().rotate(g::anguloGiro);
    rueda2->setRotation(object().rotation());

    find("biela").lookAt(find("pivote2").position());

    // The valve rod slides 0.2 either way in step with the wheel's own turn.
    const float s = std::sin(object().localEulerAngles().x * 0.017453292f);
    chuchu::Vec3 varillas = find("gizmoVarillas").localPosition();
    varillas.z += s * 0.2f;
    find("varillas").setLocalPosition(varillas);
    find("varillas2").lookAt(find("centroBiela").position());

    auto& vapor = object().component<chuchu::AudioSource>();
    if (g::moveSpeed > 0.3f) {
        pit = std::min(0.3f + g::moveSpeed * 0.125f, 1.6f);
        vapor.setPitch(pit);
        // A level always sets its top speed; without one the steam plays at full volume.
        vapor.setVolume(g::moveSpeedMax > 0.0f ? g::moveSpeed / g::moveSpeedMax : 1.0f);
    } else {
        vapor.setVolume(0.0f);
    }
}

std::vector<chuchu::RequiredComponent> giroRuedasVapor::requiredComponents() const {
    return {chuchu::needs<chuchu::AudioSource>()};
}
