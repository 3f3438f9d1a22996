#pragma once
// Clips the children of its UiElement to the element's rectangle, for drawing
// and for touches (the level menu's sliding strip shows one page through a mask).
// A rotated mask clips to its screen bounding box.

#include "platform/scene/Component.h"

namespace chuchu {

class UiMask : public Component {
public:
    // Data field "showMaskGraphic": whether the mask's own picture is drawn.
    bool showMaskGraphic = true;
};

}  // namespace chuchu
