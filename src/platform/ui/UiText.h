#pragma once
// A text label on a UiElement: wraps within the element's width, "\n" breaks lines,
// drawn with an outline so it reads over the 3D view. Every catalogue text in the
// eleven languages renders (fonts found by fontconfig).

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <string>

namespace chuchu {

class UiText : public Component {
public:
    // Data fields: "text", "fontSize" (canvas units, 0 to maxFontSize; 0 draws nothing),
    // "color", "outline" colour, "align" ("left", "center", "right"), "bold".
    static constexpr float maxFontSize = 400;
    std::string text;
    float fontSize = 32;
    Color color{1, 1, 1, 1};
    Color outline{0, 0, 0, 0.6f};
    std::string align = "center";
    bool bold = true;
    // Data fields: "verticalAlign" ("top", "middle", "bottom"); "shrinkToFit": a text
    // too long for the element is drawn smaller until it fits (no language is cut off).
    std::string verticalAlign = "middle";
    bool shrinkToFit = true;

    const std::string& getText() const { return text; }
    void setText(const std::string& t) { text = t; }
};

}  // namespace chuchu
