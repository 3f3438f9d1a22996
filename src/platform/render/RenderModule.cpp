// The "render" module: a window and a frame drawn each frame; headless, a
// renderer made on the first screenshot. Play scripts' and --screenshot's
// pictures come from here.
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/script/ScriptHooks.h"
#include "platform/ui/UiScreen.h"

#include <memory>

namespace chuchu {

namespace {

class RenderModule : public EngineModule {
public:
    explicit RenderModule(bool headless) : headless_(headless) {
        if (headless) UiScreen::setSize(Window::headlessSize());
        else renderer_ = std::make_unique<Renderer>(false);
    }

    void input(Scene& scene, float) override {
        if (renderer_ && !headless_) renderer_->window().pumpEvents(Engine::current(), scene);
    }
    void idle(Scene& scene) override { input(scene, 0); }
    void sceneUnloading(Scene&) override {
        // No test of headless_ here: a renderer made for a screenshot holds things of the scene
        // too.
        if (renderer_) renderer_->sceneUnloading();
    }
    void render(Scene& scene) override {
        // Both tests count: after a headless screenshot renderer_ is set, and without headless_
        // every later frame would be drawn.
        if (headless_ || !renderer_) return;
        renderer_->drawFrame(scene);
        renderer_->present();
    }

    bool screenshot(const std::string& file, std::string& why) {
        Engine* engine = Engine::currentOrNull();
        if (!engine || !engine->sceneOrNull()) {
            why = "no scene to take a picture of";
            return false;
        }
        if (!renderer_) {
            try {
                // When the constructor throws, renderer_ stays null, so the next screenshot tries
                // again.
                renderer_ = std::make_unique<Renderer>(true);
            } catch (const ModuleError& e) {
                why = e.what();
                return false;
            }
        }
        // Drawn as a picture and read before any present(): the pixels come from the back buffer,
        // which a swap may leave undefined.
        renderer_->drawFrame(*engine->sceneOrNull(), true);
        const Image image = renderer_->readPixels();
        return writePng(file, image, why);
    }

private:
    bool headless_;
    std::unique_ptr<Renderer> renderer_;
};

// The constant exists for its initialiser, which registers the module during static
// initialisation.
const bool registered = ModuleRegistry::addModule("render", 80, [](const EngineSettings& s) {
    return std::make_unique<RenderModule>(s.headless);
});

const bool hooked = [] {
    ScriptHooks::setScreenshot([](const std::string& file, std::string& why) {
        Engine* engine = Engine::currentOrNull();
        // Looked up at each call, so the hook, which outlives any one engine, keeps no pointer to
        // a module that has gone.
        RenderModule* m = engine ? engine->moduleOrNull<RenderModule>() : nullptr;
        if (!m) {
            why = "the renderer is not running";
            return false;
        }
        return m->screenshot(file, why);
    });
    return true;
}();

}  // namespace

}  // namespace chuchu
