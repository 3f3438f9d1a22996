#include "platform/render/TextLabel.h"

#include <algorithm>
#include <cmath>

namespace chuchu {

namespace {
// Pixels for a length in canvas units; huge and broken values end at the limit.
int pixels(float units, float scale) {
    return int(std::lround(std::max(1.0f, TextLimits::clampBox(std::abs(units) * scale))));
}
}  // namespace

TextLabel TextLabel::of(const UiText& text, const UiNode& node, HanStyle han) {
    // Pixels per canvas unit along each of the element's axes.
    const float sx = glm::length(node.toScreen.m[0]), sy = glm::length(node.toScreen.m[1]);
    TextLabel label;
    label.width = pixels(node.local.width, sx);
    label.height = pixels(node.local.height, sy);
    TextLimits::clampBox(label.width, label.height);
    TextStyle& s = label.style;
    s.pixelSize = TextLimits::clampPixelSize(text.fontSize * sy);
    s.bold = text.bold;
    s.align = text.align;
    s.verticalAlign = text.verticalAlign;
    s.color = text.color;
    s.outline = text.outline;
    s.shrinkToFit = text.shrinkToFit;
    s.han = han;
    label.pad = std::min(TextLimits::outlineRadius(s, s.pixelSize) + 2, TextLimits::maxPad);
    return label;
}

}  // namespace chuchu
