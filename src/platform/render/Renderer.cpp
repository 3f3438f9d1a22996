#include "platform/render/Renderer.h"

#include "platform/app/App.h"
#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/render/FontChain.h"
#include "platform/render/Gl.h"
#include "platform/render/Primitives.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Window.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <thread>

namespace chuchu {

Renderer::Renderer(bool headless) : headless_(headless), fixedScale_(ViewScale::fixedFromEnvironment()) {
#if !defined(__EMSCRIPTEN__) && !defined(__SANITIZE_ADDRESS__)
    // Finding and opening the fonts (fontconfig, FreeType: tens of milliseconds) runs
    // on a worker while the window opens and the programs compile; the first label
    // would otherwise wait for it. Joined before the renderer is ready (or fails).
    // Not in the browser (no threads), nor under AddressSanitizer: once this worker has
    // run, GCC 12's leak checker crashes at exit ("Tracer caught signal 11") while it
    // stops the program's threads, in a renderer test run by CTest every time.
    // The same worker then builds the ground's finer copy (a few milliseconds), the
    // other thing a first 3D frame makes that needs no GL.
    std::jthread fonts([] {
        FontChain::shared();
        Primitives::makeFinerAhead();
    });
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
    releaseTarget();
    ui_.reset();
    scene_.reset();
    window_.reset();
}

void Renderer::drawFrame(const Scene& scene, bool picture) {
    frameStart_ = std::chrono::steady_clock::now();
    const Vec2 size = window_->drawableSize();
    const int width = int(size.x), height = int(size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ui_->prepare(scene, width, height);
    // Under an opaque picture over the whole screen (the menu's) the 3D view is not seen.
    sceneDrawn_ = !ui_->coversScreen();
    // Only a player's window adapts: headless runs, play scripts and pictures repeat exactly.
    const bool adapt = !picture && !fixedScale_ && !headless_ && !App::scriptedRun();
    if (adapt) {
        adaptive_.setBudget(0.75f / float(App::targetFrameRate()));
        if (width != lastWidth_ || height != lastHeight_) adaptive_.restart();
    }
    lastWidth_ = width;
    lastHeight_ = height;
    // A frame of the menu's picture says nothing about what the 3D view costs.
    measuring_ = adapt && sceneDrawn_;
    const float scale = adapt ? adaptive_.scale() : fixedScale_.value_or(1.0f);
    if (sceneDrawn_) {
        lastScale_ = targetBroken_ ? 1.0f : scale;
        const bool scaled = scale < 1 && !targetBroken_;
        hideUnderUi(width, height, scaled ? scale : 1.0f);
        if (scaled) {
            drawScaledView(scene, width, height, scale);
        } else {
            releaseTarget();
            scene_->draw(scene, width, height);
        }
    }
    ui_->render(width, height);
}

namespace {
// A side of the 3D view drawn at `scale` of the window's.
int scaledSide(int side, float scale) { return std::max(1, int(std::lround(float(side) * scale))); }
}  // namespace

void Renderer::hideUnderUi(int width, int height, float scale) {
    std::vector<SceneRenderer::PixelBox> boxes;
    const int w = scaledSide(width, scale), h = scaledSide(height, scale);
    const float sx = float(w) / float(std::max(width, 1)), sy = float(h) / float(std::max(height, 1));
    // A smaller view is scaled up with a linear filter: a pixel next to one hidden reads it.
    const int margin = scale < 1 ? 1 : 0;
    for (const PixelRect& r : ui_->opaqueRects()) {
        const SceneRenderer::PixelBox b{int(std::ceil(r.x0 * sx)) + margin, int(std::ceil(r.y0 * sy)) + margin,
                                        int(std::floor(r.x1 * sx)) - margin, int(std::floor(r.y1 * sy)) - margin};
        if (b.x1 > b.x0 && b.y1 > b.y0) boxes.push_back(b);
    }
    scene_->hideNext(std::move(boxes));
}

void Renderer::drawScaledView(const Scene& scene, int width, int height, float scale) {
    const int w = scaledSide(width, scale), h = scaledSide(height, scale);
    if (target_.width != w || target_.height != h) {
        releaseTarget();
        glGenFramebuffers(1, &target_.fbo);
        glGenRenderbuffers(1, &target_.color);
        glGenRenderbuffers(1, &target_.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target_.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // No target to draw into: the view at full size is slower, never missing.
            Log::dev("the 3D view's scaled target cannot be made; drawing it at full size");
            releaseTarget();
            targetBroken_ = true;
            lastScale_ = 1;
            scene_->draw(scene, width, height);
            return;
        }
        target_.width = w;
        target_.height = h;
    }
    scene_->draw(scene, w, h, target_.fbo);
    // The blit is cut by the scissor like a draw.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::releaseTarget() {
    if (!target_.fbo) return;
    glDeleteFramebuffers(1, &target_.fbo);
    glDeleteRenderbuffers(1, &target_.color);
    glDeleteRenderbuffers(1, &target_.depth);
    target_ = {};
}

void Renderer::fixViewScale(std::optional<float> scale) {
    assert((!scale || (*scale >= 0.25f && *scale <= 1.0f)) && "fixViewScale: a scale from 0.25 to 1");
    fixedScale_ = scale ? scale : ViewScale::fixedFromEnvironment();
}

void Renderer::sceneUnloading() {
    // The next scene's first frames load what later frames reuse: they do not count.
    adaptive_.restart();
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

void Renderer::present() {
    window_->swap();
    // From the start of drawFrame to the swap's return: the frame's commands and, with a
    // software renderer, its pixels. The time between presents would not do: the frame
    // loop sleeps out the rest of each 1/30 s, so it cannot tell a margin from none.
    if (measuring_) {
        const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - frameStart_).count();
        const float before = adaptive_.scale();
        if (adaptive_.addFrame(seconds) != before)
            Log::dev("the 3D view at " + std::to_string(int(std::lround(adaptive_.scale() * 100))) +
                     " % of the window from the next frame");
    }
    measuring_ = false;
}

int Renderer::lastDrawCalls() const {
    return (sceneDrawn_ ? scene_->lastStats().drawCalls : 0) + ui_->lastDrawCalls();
}

Image Renderer::readPixels() const {
    const Vec2 size = window_->drawableSize();
    const int w = int(size.x), h = int(size.y);
    Image flipped(w, h), out(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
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
