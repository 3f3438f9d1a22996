#include "platform/ui/Canvas.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiScreen.h"

#include <algorithm>
#include <cmath>

namespace chuchu {

namespace {
const bool registered = registerComponent<Canvas>("Canvas", [](FieldTable<Canvas>& f) {
    // Every size under the canvas is scaled by screen / reference: a tiny reference
    // would ask for letters thousands of pixels high.
    f.addCustom("referenceResolution", [](Canvas& c, const nlohmann::json& j) {
        const Vec2 v = field_read::vec2(j);
        const auto within = [](float x) { return x >= Canvas::minReference && x <= Canvas::maxReference; };
        if (!within(v.x) || !within(v.y))
            throw DataError("expected a width and a height from " + std::to_string(int(Canvas::minReference)) +
                            " to " + std::to_string(int(Canvas::maxReference)) + " canvas units");
        c.referenceResolution = v;
    });
    f.addCustom("match", [](Canvas& c, const nlohmann::json& j) {
        const float m = field_read::number(j);
        if (!(m >= 0 && m <= 1)) throw DataError("expected a number from 0 (match width) to 1 (match height)");
        c.match = m;
    });
    f.add("fit", &Canvas::fit);
});
}  // namespace

float Canvas::scale() const {
    const Vec2 screen = UiScreen::size();
    const float rw = std::max(referenceResolution.x, 1.0f);
    const float rh = std::max(referenceResolution.y, 1.0f);
    const float sw = std::max(screen.x, 1.0f);
    const float sh = std::max(screen.y, 1.0f);
    const float m = std::clamp(match, 0.0f, 1.0f);
    // Blend width and height matching in log space, so that a portrait phone and
    // a landscape tablet both keep the layout's proportions.
    const float matched = std::exp((1.0f - m) * std::log(sw / rw) + m * std::log(sh / rh));
    return fit ? std::min({matched, sw / rw, sh / rh}) : matched;
}

Rect Canvas::rect() const {
    const Vec2 screen = UiScreen::size();
    const float s = scale();
    const float w = screen.x / s, h = screen.y / s;
    return Rect{-w / 2, -h / 2, w, h};
}

}  // namespace chuchu
