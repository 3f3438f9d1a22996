#pragma once
// A button on a UiElement: fires its "onPress" bindings when a touch (or the
// mouse, or its key) goes down on it and its "onRelease" bindings when that
// touch lifts. Bindings are "object/Behaviour.operation" (platform/behaviour/Binding.h).
// Hidden (inactive) or covered buttons take no touches.

#include "platform/behaviour/Binding.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace chuchu {

class UiButton : public Component {
public:
    // Data fields: "onPress", "onRelease" (lists of bindings), "keys" (SDL key names,
    // e.g. "Up", "Space"), "pressedColor" tint.
    std::vector<std::string> onPress;
    std::vector<std::string> onRelease;
    std::vector<std::string> keys;
    // Tint of the button's picture while it is held.
    Color pressedColor{0.72f, 0.72f, 0.72f, 1};
    // Data field "pressSound": a clip played once through the button's own AudioSource
    // when it goes down (the little click a child hears), "" for none.
    std::string pressSound;

    bool isPressed() const { return pressed_; }
    // The input path calls these; play scripts reach them through the same path.
    void press();
    void release();

    void initialize() override;

private:
    std::vector<Binding> pressBindings_;
    std::vector<Binding> releaseBindings_;
    bool pressed_ = false;
};

}  // namespace chuchu
