// The "ui" module: the user interface works with or without a window. Layout is
// computed on demand (UiLayout), input goes through UiInput; this module hands
// play scripts their touch and text hooks.
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/ui/UiInput.h"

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

const bool registered = ModuleRegistry::addModule("ui", 50, [](const EngineSettings&) {
    return std::make_unique<UiModule>();
});

}  // namespace

}  // namespace chuchu
