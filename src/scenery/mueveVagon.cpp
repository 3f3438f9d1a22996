#include "scenery/mueveVagon.h"

#include "platform/physics/RigidBody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/time/Time.h"
#include "state/g.h"

namespace {
const bool registered = chuchu::registerComponent<mueveVagon>("mueveVagon");
}

std::vector<std::string> mueveVagon::requiredNames() const {
    const std::string self = object().path();
    return {self + "/rueda1", self + "/rueda2"};
}

void mueveVagon::onStart() {
    posicion = object().position();
    rposicion = posicion;
}

void mueveVagon::onFrame() {
    posicion = object().position();
    dist = glm::distance(rposicion, posicion);

    const float dt = chuchu::Time::deltaTime();
    auto& cuerpo = object().component<chuchu::RigidBody>();
    const float m = cuerpo.getMass();
    cuerpo.addRelativeForce({-10.0f * m * dt, 0.0f, 0.0f});
    // The pushing car is the heavy one and needs no help to stay down.
    if (m < 10.0f) cuerpo.addRelativeForce({0.0f, -1000.0f * dt, 0.0f});

    // The sense comes from the train's direction, not from the wagon's own motion.
    const chuchu::Vec3 giro(dist * static_cast<float>(-g::direccion) * 80.0f, 0.0f, 0.0f);
    for (const char* rueda : {"rueda1", "rueda2"})
        if (chuchu::GameObject* r = object().findChildOrNull(rueda)) r->rotate(giro);

    rposicion = posicion;
}

std::vector<chuchu::RequiredComponent> mueveVagon::requiredComponents() const {
    return {chuchu::needs<chuchu::RigidBody>()};
}
