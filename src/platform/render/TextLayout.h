#pragma once
// Lays a label's text out in lines (HarfBuzz shaping over the font chain, wrapping
// at spaces and between CJK characters, "\n" breaks) and draws it into a picture
// with an outline, so that it reads over the 3D view. Pure CPU work; the renderer
// uploads the picture and keeps it until the text or its size changes.

#include "platform/math/Math.h"
#include "platform/render/FontChain.h"
#include "platform/render/Image.h"

#include <string>
#include <vector>

namespace chuchu {

struct TextStyle {
    float pixelSize = 32;        // the font's size in pixels (em)
    bool bold = true;
    std::string align = "center";        // "left", "center", "right"
    std::string verticalAlign = "middle";  // "top", "middle", "bottom"
    Color color{1, 1, 1, 1};
    Color outline{0, 0, 0, 0.6f};
    float outlinePixels = -1;    // < 0: a width that follows the size
    bool shrinkToFit = true;     // smaller until the text fits the box
    HanStyle han = HanStyle::simplified;
};

struct PlacedGlyph {
    FT_Face face = nullptr;
    unsigned glyph = 0;
    float x = 0, y = 0;  // pen position in the line, pixels (y down from the baseline)
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;  // ink width without the spaces at either end
    float start = 0;  // pen x where the first drawn character begins
    std::string text; // its characters (UTF-8), without the spaces at either end
};

struct TextLayout {
    std::vector<TextLine> lines;
    float pixelSize = 0;   // after shrinking to fit
    float lineHeight = 0;
    float ascent = 0;      // of the first face, above the baseline
    float descent = 0;     // of the first face, below the baseline
    int missingGlyphs = 0; // characters that no font of the chain has
    const FontChain* chain = nullptr;  // whose faces the glyphs are
    float width() const;
    float height() const { return lineHeight * float(lines.size()); }
};

// What a label may ask of the text layout, whatever a scene's canvas scale makes of
// it: larger requests are drawn at these limits (a box of at most maxBox pixels a
// side and maxArea in all, an outline of at most maxOutline pixels).
struct TextLimits {
    static constexpr float maxPixelSize = 512;
    static constexpr int maxBox = 4096;
    static constexpr long maxArea = 4096L * 1024L;
    static constexpr int maxPad = 64;
    static constexpr int maxOutline = 32;
    // 1..maxPixelSize (not a number: 1).
    static float clampPixelSize(float pixels);
    // 0..maxBox (not a number: 0).
    static float clampBox(float pixels);
    // A box of whole pixels within maxBox a side and maxArea (shrunk evenly), at least 1 x 1.
    static void clampBox(int& width, int& height);
    // The outline's radius in whole pixels, 0..maxOutline.
    static int outlineRadius(const TextStyle& style, float pixelSize);
};

class TextLayouter {
public:
    // Lays `utf8` out within `boxWidth` x `boxHeight` pixels (boxWidth <= 0: no wrapping):
    // lines of even length, broken after spaces and between CJK characters (never
    // before closing punctuation or small kana, never leaving one character alone),
    // shrunk to fit when the style asks. Cost grows with the text's length only.
    static TextLayout layout(const std::string& utf8, const TextStyle& style, float boxWidth, float boxHeight,
                             const FontChain& chain = FontChain::shared());
    // Draws a layout into a box of the given size (premultiplied RGBA), with `pad`
    // pixels of room around the box for the outline. Sizes are clamped to TextLimits.
    static Image draw(const TextLayout& layout, const TextStyle& style, int boxWidth, int boxHeight, int pad = 0);
};

}  // namespace chuchu
