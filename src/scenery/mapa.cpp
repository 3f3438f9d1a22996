/*
 * Copies the positions of the destination and the cars to their map markers every frame, and hides
 * a marker whose object is gone or inactive.
 */
#include "scenery/mapa.h"

#include "platform/scene/ComponentRegistry.h"
#include "state/g.h"

namespace {
const bool registered = chuchu::registerComponent<mapa>("mapa");
}

void mapa::onFrame() {
    colocaMarcas();
    if (g::mapa == 1) g::mapa = 0;
}

void mapa::colocaMarcas() {
    colocaMarca("pwm", "Metafinal");
    colocaMarca("pw00", "w00");
    colocaMarca("pw01", "w01");
    colocaMarca("pw02", "w02");
    colocaMarca("pw03", "w03");
}

void mapa::colocaMarca(const char* marca, const char* objeto) {
    chuchu::GameObject* m = findOrNull(marca);
    if (!m || m->destroyPending()) return;
    const chuchu::GameObject* o = findOrNull(objeto);
    if (!o || o->destroyPending() || !o->activeInHierarchy()) {
        if (m->activeSelf()) m->setActive(false);
        return;
    }
    // The track plan's x runs across the map and its z up the map; the marker keeps its depth.
    const chuchu::Vec3 fuente = o->localPosition();
    chuchu::Vec3 p = m->localPosition();
    // Scale and offset turn track units into map units: an object at x 10, z 20 puts its marker at
    // x 157.7, y 116.2.
    p.x = fuente.x * 1.77f + 140.0f;
    p.y = fuente.z * 1.81f + 80.0f;
    m->setLocalPosition(p);
}
