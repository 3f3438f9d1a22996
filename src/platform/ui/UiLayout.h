#pragma once
// Where every user-interface element of a scene stands on the screen, in draw
// order (scene order, parents before children, later on top). Used by drawing
// and by touch hit testing, so that what a child sees and what it can touch agree.
// Built fresh on demand: cost is linear in the number of objects under canvases.

#include "platform/math/Math.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"

#include <vector>

namespace chuchu {

class UiElement;

// A 2D affine map p' = m * p + t.
struct Affine2 {
    glm::mat2 m{1.0f};
    Vec2 t{0, 0};
    Vec2 apply(Vec2 p) const { return m * p + t; }
    Affine2 then(const Affine2& inner) const { return Affine2{m * inner.m, m * inner.t + t}; }
    float determinant() const { return glm::determinant(m); }
};

// An axis-aligned rectangle in screen pixels (x right, y down).
struct PixelRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(Vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect intersect(const PixelRect& o) const;
};

struct UiNode {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;
    // The element's rectangle in its own frame (canvas units, origin at its pivot, y up).
    Rect local;
    // Element frame to screen pixels (y down), and the element frame to canvas units.
    Affine2 toScreen;
    Affine2 toCanvas;
    // Pixels in which it may draw and be touched: the screen, cut by every mask above it.
    PixelRect clip;
    // Whether its own picture or text draws (the object's renderer flag).
    bool drawn = true;
    int depth = 0;

    Vec2 centreOnScreen() const {
        return toScreen.apply(Vec2(local.x + local.width / 2, local.y + local.height / 2));
    }
    // The screen bounding box of the rectangle.
    PixelRect screenBounds() const;
    // Whether a screen point lies on the element's rectangle (rotation and mirroring included).
    bool covers(Vec2 screenPoint) const;
};

class UiLayout {
public:
    // Every active element under every active canvas of the scene, in draw order.
    static std::vector<UiNode> build(const Scene& scene);
    // The same into `out`, reusing its memory (drawing, every frame).
    static void build(const Scene& scene, std::vector<UiNode>& out);
    // The node of an object, or null when it is not laid out (inactive, not under a canvas).
    static const UiNode* findOrNull(const std::vector<UiNode>& nodes, const GameObject* object);
    // The topmost element that catches touches at a screen point (a button, or a
    // picture that is drawn and catches touches), or null.
    static const UiNode* topTouchTargetOrNull(const std::vector<UiNode>& nodes, Vec2 screenPoint);
};

}  // namespace chuchu
