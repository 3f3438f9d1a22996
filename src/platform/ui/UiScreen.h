#pragma once
// The screen the user interface is laid out on: its size in pixels (the GL
// drawable, so high-DPI screens count their real pixels). The window sets it;
// without a window (headless) the screen is 1280 x 720.

#include "platform/math/Math.h"

namespace chuchu {

class UiScreen {
public:
    static Vec2 size() { return size_; }
    static void setSize(Vec2 pixels) { size_ = pixels; }

private:
    static inline Vec2 size_{1280, 720};
};

}  // namespace chuchu
