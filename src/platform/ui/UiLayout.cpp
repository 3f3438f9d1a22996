/*
 * Flattens a scene's canvases into a list of nodes, each holding its rectangle, its maps to canvas
 * and screen, and its clip. build() seeds one root node per outermost active canvas, and Builder
 * walks the children depth first, deriving each node from its parent's. The hit test reads the
 * list backwards, so it meets the topmost element first. Nodes keep raw pointers to objects and
 * canvases, so a list must not be used after those are destroyed.
 */
#include "platform/ui/UiLayout.h"

#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiMask.h"
#include "platform/ui/UiScreen.h"

#include <algorithm>

namespace chuchu {

// Rectangles that do not meet give an inverted result (0..10 with 20..30 gives x0 = 20, x1 = 10),
// which empty() reports and in which contains() finds no point.
PixelRect PixelRect::intersect(const PixelRect& o) const {
    return PixelRect{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelRect UiNode::screenBounds() const {
    const Vec2 c[4] = {toScreen.apply({local.x, local.y}), toScreen.apply({local.x + local.width, local.y}),
                       toScreen.apply({local.x, local.y + local.height}),
                       toScreen.apply({local.x + local.width, local.y + local.height})};
    PixelRect r{c[0].x, c[0].y, c[0].x, c[0].y};
    // A turn or a mirroring scale can make any corner the outermost, so all four are compared.
    for (const Vec2& p : c) {
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x);
        r.y1 = std::max(r.y1, p.y);
    }
    return r;
}

bool UiNode::covers(Vec2 screenPoint) const {
    // An element scaled to zero has no inverse map, so it counts as touched nowhere.
    if (std::abs(toScreen.determinant()) < 1e-12f) return false;
    const Vec2 p = glm::inverse(toScreen.m) * (screenPoint - toScreen.t);
    return p.x >= local.x && p.x <= local.x + local.width && p.y >= local.y && p.y <= local.y + local.height;
}

namespace {

// The object's local transform as seen on the canvas plane: position, turn about
// z and scale (a negative scale mirrors).
Affine2 localAffine(const GameObject& o, Vec2 pivotPosition) {
    const Quat& q = o.localRotation();
    const Vec3& s = o.localScale();
    const Vec3 ax = q * Vec3(1, 0, 0);
    const Vec3 ay = q * Vec3(0, 1, 0);
    Affine2 a;
    // The columns are the turned x and y axes without their z, so a 60 degree turn about y halves
    // the width.
    a.m = glm::mat2(Vec2(ax.x, ax.y) * s.x, Vec2(ay.x, ay.y) * s.y);
    a.t = pivotPosition;
    return a;
}

struct Builder {
    std::vector<UiNode>& out;
    const Canvas* canvas = nullptr;
    Affine2 canvasToScreen;

    void visit(GameObject& o, const UiNode& parent) {
        if (!o.activeSelf()) return;
        UiNode node;
        node.object = &o;
        node.canvas = canvas;
        node.depth = parent.depth + 1;
        node.drawn = o.rendererEnabled();
        const Rect& pr = parent.local;
        Vec2 pivotPos;
        if (const auto* e = o.componentOrNull<UiElement>()) {
            Vec2 size = e->fill ? Vec2(pr.width, pr.height) : e->size;
            // The larger ratio keeps the proportions and leaves no gap: 100 x 50 in a 200 x 200
            // parent grows by 4 to 400 x 200. The 1 keeps it from shrinking.
            if (e->cover && size.x > 0 && size.y > 0)
                size *= std::max({1.0f, pr.width / size.x, pr.height / size.y});
            pivotPos = Vec2(pr.x + e->anchor.x * pr.width, pr.y + e->anchor.y * pr.height) +
                       Vec2(o.localPosition().x, o.localPosition().y);
            node.local = Rect{-e->pivot.x * size.x, -e->pivot.y * size.y, size.x, size.y};
        } else {
            // A plain group: it moves, turns and scales its children and passes on
            // its parent's rectangle.
            pivotPos = Vec2(o.localPosition().x, o.localPosition().y);
            node.local = pr;
        }
        node.toCanvas = parent.toCanvas.then(localAffine(o, pivotPos));
        node.toScreen = canvasToScreen.then(node.toCanvas);
        node.clip = parent.clip;
        // Stored before the mask is applied: a mask's own picture is cut only by the masks above
        // it, its children by this one too. Children take the local `node`, since push_back may
        // move the list's elements.
        out.push_back(node);
        if (o.componentOrNull<UiMask>()) node.clip = node.clip.intersect(node.screenBounds());
        for (const auto& child : o.children()) visit(*child, node);
    }
};

}  // namespace

std::vector<UiNode> UiLayout::build(const Scene& scene) {
    std::vector<UiNode> nodes;
    build(scene, nodes);
    return nodes;
}

void UiLayout::build(const Scene& scene, std::vector<UiNode>& nodes) {
    nodes.clear();
    const Vec2 screen = UiScreen::size();
    std::vector<GameObject*> canvases;
    scene.forEachObject([&](GameObject& o) {
        if (o.componentOrNull<Canvas>() && o.activeInHierarchy()) canvases.push_back(&o);
    });
    for (GameObject* co : canvases) {
        // A canvas inside another canvas's tree is drawn as part of the outer one.
        bool nested = false;
        for (GameObject* p = co->parent(); p; p = p->parent())
            if (p->componentOrNull<Canvas>()) nested = true;
        if (nested) continue;
        const Canvas& canvas = co->component<Canvas>();
        Builder b{nodes, &canvas, {}};
        const float s = canvas.scale();
        // Flips y and puts the canvas origin mid-screen: at scale 2 on 1280 x 720, canvas point
        // (100, 50) lands on pixel (840, 260).
        b.canvasToScreen.m = glm::mat2(Vec2(s, 0), Vec2(0, -s));
        b.canvasToScreen.t = screen * 0.5f;
        UiNode root;
        root.object = co;
        root.canvas = &canvas;
        root.local = canvas.rect();
        root.toScreen = b.canvasToScreen;
        root.clip = PixelRect{0, 0, screen.x, screen.y};
        // Keeps the canvas object itself from being a touch target.
        root.drawn = false;
        nodes.push_back(root);
        for (const auto& child : co->children()) b.visit(*child, root);
    }
}

const UiNode* UiLayout::findOrNull(const std::vector<UiNode>& nodes, const GameObject* object) {
    for (const UiNode& n : nodes)
        if (n.object == object) return &n;
    return nullptr;
}

const UiNode* UiLayout::topTouchTargetOrNull(const std::vector<UiNode>& nodes, Vec2 p) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const UiNode& n = *it;
        if (!n.clip.contains(p)) continue;
        // A button whose renderer is off is as good as hidden.
        if (!n.drawn) continue;
        bool target = n.object->componentOrNull<UiButton>() != nullptr;
        if (!target)
            if (const auto* img = n.object->componentOrNull<UiImage>()) target = img->catchesTouches;
        // The node returned may be a picture without a button, which is how a picture blocks the
        // buttons beneath it.
        if (target && n.covers(p)) return &n;
    }
    return nullptr;
}

}  // namespace chuchu
