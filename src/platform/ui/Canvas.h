#pragma once
// The root of a user interface: a reference resolution scaled to fit the screen.
// Its children are UiElements.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace chuchu {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Canvas : public Component {
public:
    // Data field "referenceResolution" [w, h], each from minReference to maxReference;
    // "match" 0 = match width, 1 = match height (a scene asking for other values fails to load).
    static constexpr float minReference = 160, maxReference = 16384;
    Vec2 referenceResolution{1280, 720};
    float match = 0.5f;
    // Data field "fit": the whole reference area stays on screen whatever its shape (a
    // 4:3 tablet, a long phone): the scale that "match" gives is lowered where it would
    // cut the reference's width or height, and the screen shows more around it instead.
    bool fit = false;

    // The canvas rectangle in canvas units (the screen seen at the canvas scale):
    // x and y are -width/2 and -height/2 (centred), width and height cover the screen.
    Rect rect() const;
    // Canvas units to screen pixels.
    float scale() const;
};

}  // namespace chuchu
