/*
 * Moves a sheep by applying forces to its rigid body. onFrame adds up time in crono and calls
 * verifica once the period drawn in onStart has passed, while onTriggerEnter jumps and bleats
 * straight away. Both paths set crono back to 0, so a trigger also postpones the next check.
 */
#include "scenery/ovejas.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/time/Random.h"
#include "platform/time/Time.h"
#include "state/g.h"

namespace {
const bool registered = chuchu::registerComponent<ovejas>("ovejas", [](chuchu::FieldTable<ovejas>& f) {
    f.add("balido", &ovejas::balido);
});
}

void ovejas::onStart() {
    crono = 0;
    cronoOveja = 3.0f + chuchu::Random::range(0.0f, 2.5f);
    fuerzaSalto1 = 7500.0f;
}

void ovejas::onFrame() {
    // No hopping on their own before the level starts or after it ends.
    if (g::juego != 1) return;
    crono += chuchu::Time::deltaTime();
    if (crono > cronoOveja) verifica();
}

void ovejas::salta() {
    // With fuerzaSalto1 at 7500 this is 2250 along x, 7500 up and 1500 along z, in world axes
    // whichever way the sheep faces.
    object().component<chuchu::RigidBody>().addForce(chuchu::Vec3(0.3f, 1.0f, 0.2f) * fuerzaSalto1);
}

void ovejas::verifica() {
    const float u = object().up().y;
    const float z = object().localEulerAngles().z;
    if (u > 0.5f || (z > 70.0f && z < 290.0f)) {
        salta();
    } else {
        // Off the centre, so the push also rolls the sheep back onto its feet.
        fuerzaSalto2 = fuerzaSalto1 / (6.0f + chuchu::Random::range(0.0f, 3.9f));
        // fuerzaSalto2 falls between about 758 (7500 / 9.9) and 1250 (7500 / 6).
        object().component<chuchu::RigidBody>().addForceAtPosition(
            {0.0f, fuerzaSalto2, 0.0f}, object().position() + chuchu::Vec3(0.0f, 0.0f, -0.07f));
    }
    crono = 0;
}

void ovejas::onTriggerEnter(chuchu::GameObject& /*other*/) {
    salta();
    object().component<chuchu::AudioSource>().playOneShot(balido, 1.0f);
    crono = 0;
}

std::vector<chuchu::RequiredComponent> ovejas::requiredComponents() const {
    return {chuchu::needs<chuchu::RigidBody>(), chuchu::needs<chuchu::AudioSource>()};
}
