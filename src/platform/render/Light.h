#pragma once
// The sun: a directional light shining along its object's +z, with soft shadows,
// and the sky and ground colours around the scene. One per scene (the first live one).

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace chuchu {

class Light : public Component {
public:
    // Data fields: "color", "intensity", "ambient" (light from the sky on every
    // face), "shadows", "shadowStrength" 0..1, "shadowDistance" (metres around the
    // camera that get shadows), "horizonColor" and "groundColor" of the sky.
    Color color{1.0f, 0.97f, 0.9f, 1};
    float intensity = 0.8f;
    Color ambient{0.42f, 0.46f, 0.55f, 1};
    bool shadows = true;
    float shadowStrength = 0.6f;
    float shadowDistance = 60.0f;
    Color horizonColor{0.86f, 0.93f, 1.0f, 1};
    Color groundColor{0.45f, 0.68f, 0.35f, 1};
};

}  // namespace chuchu
