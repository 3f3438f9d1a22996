/*
 * Turns its own object fully toward camara, then copies only the resulting y angle to nene, whose
 * x and z angles stay as they were.
 */
#include "scenery/ninaSaludando.h"

namespace {
const bool registered = chuchu::registerComponent<niñaSaludando>("niñaSaludando", [](chuchu::FieldTable<niñaSaludando>& f) {
    f.add("camara", &niñaSaludando::camara);
    f.add("nene", &niñaSaludando::nene);
});
}

void niñaSaludando::onFrame() {
    if (!camara) return;
    object().lookAt(camara->position());
    if (!nene) return;
    const float y = object().eulerAngles().y;
    const chuchu::Vec3 propios = nene->eulerAngles();
    nene->setEulerAngles({propios.x, y, propios.z});
}
