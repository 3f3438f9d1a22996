/*
 * Takes one frame's burn off the shared g::crono while g::juego is 1 and writes the rounded
 * remainder to the label on its own object.
 */
#include "scenery/cronometro.h"

#include "platform/math/Math.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiText.h"
#include "state/g.h"

#include <algorithm>
#include <string>

namespace {
const bool registered = chuchu::registerComponent<cronometro>("cronometro");
}

float cronometro::quemaPorFrame(float velocidad) { return std::max(velocidad / 500.0f, 0.002f); }

std::vector<chuchu::RequiredComponent> cronometro::requiredComponents() const {
    return {chuchu::needs<chuchu::UiText>()};
}

void cronometro::onFrame() {
    // Before the start and after the end the label keeps what it shows.
    if (g::juego != 1) return;
    delta = quemaPorFrame(g::moveSpeed);
    g::crono -= delta;
    // Only the label is rounded; g::crono keeps its fraction, so burns as small as 0.002 still add
    // up.
    cronoInt = static_cast<int>(chuchu::roundHalfEven(g::crono));
    object().component<chuchu::UiText>().setText(std::to_string(cronoInt));
}
