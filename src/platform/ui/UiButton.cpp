#include "platform/ui/UiButton.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace chuchu {

namespace {
const bool registered = registerComponent<UiButton>("UiButton", [](FieldTable<UiButton>& f) {
    f.add("onPress", &UiButton::onPress);
    f.add("onRelease", &UiButton::onRelease);
    f.add("keys", &UiButton::keys);
    f.add("pressedColor", &UiButton::pressedColor);
    f.add("pressSound", &UiButton::pressSound);
});
}  // namespace

void UiButton::initialize() {
    // Bad bindings fail the scene load with the binding's text.
    pressBindings_.clear();
    releaseBindings_.clear();
    for (const std::string& b : onPress) pressBindings_.push_back(resolveBinding(scene(), b));
    for (const std::string& b : onRelease) releaseBindings_.push_back(resolveBinding(scene(), b));
}

void UiButton::press() {
    pressed_ = true;
    if (!pressSound.empty())
        if (auto* source = object().componentOrNull<AudioSource>()) source->playOneShot(pressSound);
    // A binding may deactivate or destroy this very button; the copy keeps the walk safe.
    const std::vector<Binding> list = pressBindings_;
    Scene& s = scene();
    for (const Binding& b : list) invokeBinding(s, b);
}

void UiButton::release() {
    pressed_ = false;
    const std::vector<Binding> list = releaseBindings_;
    Scene& s = scene();
    for (const Binding& b : list) invokeBinding(s, b);
}

}  // namespace chuchu
