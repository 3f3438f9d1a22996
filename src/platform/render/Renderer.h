#pragma once
// What a player sees: the window, the 3D view and the user interface over it.
// The render module drives it each frame; headless runs make it only when a
// screenshot is asked for, and draw the scene as it stands at that moment.
// The 3D view may be drawn at a scale of the window's size into a target of its own
// and scaled up (linear filter) before the user interface is drawn over it at full
// size. In a player's window the scale adapts to the frame times (ViewScale);
// headless, in play scripts and in pictures it stays 1 unless CHUCHU_VIEW_SCALE, or
// fixViewScale, fixes it. At 1 the view is drawn straight into the window.

#include "platform/render/Gl.h"
#include "platform/render/Image.h"
#include "platform/render/ViewScale.h"
#include "platform/scene/Scene.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace chuchu {

class Engine;
class SceneRenderer;
class UiRenderer;
class Window;

class Renderer {
public:
    // Throws ModuleError when no window (or no GL ES 3.0 context) can be had.
    explicit Renderer(bool headless);
    ~Renderer();

    // Draws the scene and its user interface into the back buffer. A picture (a
    // screenshot) is drawn at the fixed scale, never the adaptive one, so that it repeats.
    void drawFrame(const Scene& scene, bool picture = false);
    // Shows the back buffer. In a player's window, the time from drawFrame to here
    // (the pixels are drawn by then) tells the adaptive scale how the frame went.
    void present();
    // The scene is about to go: what the renderer made for it alone goes too.
    void sceneUnloading();
    // Clears to the sky colour and shows it: the cheapest possible frame.
    void drawEmptyFrame();
    // The back buffer as a picture (opaque, rows from the top), at the window's size.
    Image readPixels() const;

    // Fixes the 3D view's scale (0.25..1; benchmarks, tests); nothing gives it back to
    // the default (CHUCHU_VIEW_SCALE, else adaptive in a player's window, else 1).
    void fixViewScale(std::optional<float> scale);
    // The scale the last frame's 3D view was drawn at.
    float viewScale() const { return lastScale_; }

    Window& window() { return *window_; }
    int lastDrawCalls() const;
    // The 3D view's figures of the last frame (benchmarks, tests).
    const SceneRenderer& sceneRenderer() const { return *scene_; }

private:
    // The offscreen target of a scaled view, made again only when its size changes.
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    // Tells the 3D view, drawn at `scale` of the window, where the user interface's opaque
    // pixels will hide it.
    void hideUnderUi(int width, int height, float scale);
    void drawScaledView(const Scene& scene, int width, int height, float scale);
    void releaseTarget();

    std::unique_ptr<Window> window_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    bool sceneDrawn_ = true;  // false when the user interface covered the whole screen
    bool headless_;
    std::optional<float> fixedScale_;
    ViewScale adaptive_;
    bool measuring_ = false;  // this frame's time goes to adaptive_
    std::chrono::steady_clock::time_point frameStart_;
    int lastWidth_ = 0, lastHeight_ = 0;
    float lastScale_ = 1;
    Target target_;
    bool targetBroken_ = false;  // the driver made no complete target: drawn at full size
};

}  // namespace chuchu
