/*
 * Turns its object toward camara every frame, or leaves it alone without one.
 */
#include "scenery/mirarA.h"

namespace {
const bool registered = chuchu::registerComponent<mirarA>("mirarA", [](chuchu::FieldTable<mirarA>& f) {
    f.add("camara", &mirarA::camara);
});
}

void mirarA::onFrame() {
    if (camara) object().lookAt(camara->position());
}
