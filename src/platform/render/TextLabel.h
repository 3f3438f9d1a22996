#pragma once
// How one text label of the user interface is laid out on screen: its box in
// pixels, its style and the room kept around the box for the outline. Drawing and
// the checks of the scene data use the same numbers, clamped to TextLimits.

#include "platform/render/TextLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiText.h"

namespace chuchu {

struct TextLabel {
    int width = 1, height = 1;  // the element's box, pixels
    int pad = 0;                // room for the outline on every side, pixels
    TextStyle style;

    // The label of `text` on the laid-out element `node`, in the Han shapes `han`.
    static TextLabel of(const UiText& text, const UiNode& node, HanStyle han);
    TextLayout layout(const std::string& utf8) const {
        return TextLayouter::layout(utf8, style, float(width), float(height));
    }
};

}  // namespace chuchu
