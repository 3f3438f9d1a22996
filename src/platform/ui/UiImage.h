#pragma once
// A picture on a UiElement: an SVG file of data/ui/ (name without ".svg"),
// rendered at the resolution it is shown at, or a plain colour when no picture.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <string>

namespace chuchu {

class UiImage : public Component {
public:
    // Data fields: "picture" (e.g. "candado1"), "color" (tint, or fill with no picture).
    std::string picture;
    Color color{1, 1, 1, 1};
    // Data fields: "catchesTouches" (false: touches pass through to what lies below);
    // "preserveAspect" (the picture keeps its proportions inside the element).
    bool catchesTouches = true;
    bool preserveAspect = false;

    const std::string& getPicture() const { return picture; }
    void setPicture(const std::string& name) { picture = name; }
};

}  // namespace chuchu
