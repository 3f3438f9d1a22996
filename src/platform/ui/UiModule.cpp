// The "ui" module: the user interface works with or without a window. Layout is
// computed on demand (UiLayout), input goes through UiInput; this module hands
// play scripts their touch and text hooks.
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/script/ScriptHooks.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiText.h"

#include <memory>

namespace chuchu {

namespace {

class UiModule : public EngineModule {
public:
    // While the game is paused no finger stays down: the pause lifts them all.
    void idle(Scene& scene) override {
        if (!released_) UiInput::of(scene).releaseAll(scene);
        released_ = true;
    }
    void input(Scene&, float) override { released_ = false; }

private:
    bool released_ = false;
};

// Registered once for the run, before any play script is read.
const bool hooksInstalled = [] {
    ScriptHooks::setTouch([](Scene& scene, const std::string& control, bool down, std::string& why) {
        return UiInput::of(scene).touchControl(scene, control, down, why);
    });
    ScriptHooks::addFunction(
        "text", [](Scene& scene, const std::string& name, std::string& why) -> std::optional<ScriptValue> {
            const GameObject* o = scene.findOrNull(name);
            const UiText* t = o ? o->componentOrNull<UiText>() : nullptr;
            if (!t) {
                why = o ? "\"" + name + "\" has no text label" : "no object \"" + name + "\"";
                return std::nullopt;
            }
            return ScriptValue::string(t->text);
        });
    return true;
}();

const bool registered = ModuleRegistry::addModule("ui", 50, [](const EngineSettings&) {
    return std::make_unique<UiModule>();
});

}  // namespace

}  // namespace chuchu
