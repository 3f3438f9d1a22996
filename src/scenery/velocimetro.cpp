/*
 * Sets its object's rotation from g::moveSpeed at each GUI draw.
 */
#include "scenery/velocimetro.h"

#include "platform/scene/ComponentRegistry.h"
#include "state/g.h"

#include <algorithm>
#include <cmath>

namespace {
const bool registered = chuchu::registerComponent<velocimetro>("velocimetro");
}

// A speed of -4 gives -60, just as 4 does, because fabs drops the sign.
float velocimetro::anguloAguja(float velocidad) { return -std::min(std::fabs(velocidad * 15.0f), 180.0f); }

void velocimetro::onGui() { object().setEulerAngles({0.0f, 0.0f, anguloAguja(g::moveSpeed)}); }
