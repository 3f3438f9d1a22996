/*
 * Looks gizmoCamara up by name each frame and turns its object toward it.
 */
#include "scenery/mirarCamara.h"

#include "platform/scene/ComponentRegistry.h"

namespace {
const bool registered = chuchu::registerComponent<mirarCamara>("mirarCamara");
}

void mirarCamara::onFrame() { object().lookAt(find("gizmoCamara").position()); }
