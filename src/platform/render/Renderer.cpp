#include "platform/render/Renderer.h"

#include "platform/app/ModuleRegistry.h"
#include "platform/render/FontChain.h"
#include "platform/render/Gl.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Window.h"

#include <thread>

namespace chuchu {

Renderer::Renderer(bool headless) {
#if !defined(__EMSCRIPTEN__) && !defined(__SANITIZE_ADDRESS__)
    // Finding and opening the fonts (fontconfig, FreeType: tens of milliseconds) runs
    // on a worker while the window opens and the programs compile; the first label
    // would otherwise wait for it. Joined before the renderer is ready (or fails).
    // Not in the browser (no threads), nor under AddressSanitizer: once this worker has
    // run, GCC 12's leak checker crashes at exit ("Tracer caught signal 11") while it
    // stops the program's threads, in a renderer test run by CTest every time.
    std::jthread fonts([] { FontChain::shared(); });
#endif
    window_ = std::make_unique<Window>(headless);
    try {
        scene_ = std::make_unique<SceneRenderer>();
        ui_ = std::make_unique<UiRenderer>();
    } catch (const std::runtime_error& e) {
        throw ModuleError(std::string("the renderer cannot start: ") + e.what());
    }
}

Renderer::~Renderer() {
    // GL objects go before their context.
    ui_.reset();
    scene_.reset();
    window_.reset();
}

void Renderer::drawFrame(const Scene& scene) {
    const Vec2 size = window_->drawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ui_->prepare(scene, int(size.x), int(size.y));
    // Under an opaque picture over the whole screen (the menu's) the 3D view is not seen.
    sceneDrawn_ = !ui_->coversScreen();
    if (sceneDrawn_) scene_->draw(scene, int(size.x), int(size.y));
    ui_->render(int(size.x), int(size.y));
}

void Renderer::sceneUnloading() {
    scene_->sceneUnloading();
    ui_->sceneUnloading();
}

void Renderer::drawEmptyFrame() {
    const Vec2 size = window_->drawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, int(size.x), int(size.y));
    glClearColor(0.55f, 0.78f, 0.98f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::present() { window_->swap(); }

int Renderer::lastDrawCalls() const {
    return (sceneDrawn_ ? scene_->lastStats().drawCalls : 0) + ui_->lastDrawCalls();
}

Image Renderer::readPixels() const {
    const Vec2 size = window_->drawableSize();
    const int w = int(size.x), h = int(size.y);
    Image flipped(w, h), out(w, h);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.rgba.data());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = flipped.pixel(x, h - 1 - y);
            std::uint8_t* q = out.pixel(x, y);
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = 255;
        }
    return out;
}

}  // namespace chuchu
