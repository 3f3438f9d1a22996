#pragma once
// The screen the user interface is laid out on: its size in pixels (the GL
// drawable, so high-DPI screens count their real pixels) and its pixel density.
// The window sets these; without a window (headless) the screen is 1280 x 720.

#include "platform/math/Math.h"

namespace chuchu {

class UiScreen {
public:
    static Vec2 size() { return size_; }
    static void setSize(Vec2 pixels) { size_ = pixels; }
    // Physical density, for keeping buttons big enough for small fingers.
    static float pixelsPerMillimetre() { return pixelsPerMm_; }
    static void setPixelsPerMillimetre(float ppmm) { pixelsPerMm_ = ppmm; }

private:
    static inline Vec2 size_{1280, 720};
    static inline float pixelsPerMm_ = 96.0f / 25.4f;
};

}  // namespace chuchu
