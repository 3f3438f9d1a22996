#pragma once
// A user-interface element: an object under a Canvas whose local position is in
// canvas units in its parent's frame, y up, measured from the anchor point of
// the parent's rectangle to this element's pivot. Local scale applies (a negative
// x mirrors a bubble). Draw order is the order of objects in the scene, later on top.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace chuchu {

class UiElement : public Component {
public:
    // Data fields: "size" [w, h] in canvas units; "anchor" [x, y] in the parent's
    // rectangle, 0..1 (0.5, 0.5 = centre); "pivot" [x, y] in this rectangle, 0..1.
    Vec2 size{100, 100};
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Data field "fill": the element takes its parent's rectangle as its size (a
    // background or a screen mask that covers any screen shape).
    bool fill = false;
    // Data field "cover": the element keeps its shape and grows, about its pivot, until
    // it covers its parent's rectangle (a background picture on any screen shape).
    bool cover = false;

    Vec2 getSize() const { return size; }
    // Sets a panel's size in canvas units.
    void setSize(const Vec2& s) { size = s; }
};

}  // namespace chuchu
