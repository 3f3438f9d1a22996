#pragma once
// What a player sees: the window, the 3D view and the user interface over it.
// The render module drives it each frame; headless runs make it only when a
// screenshot is asked for, and draw the scene as it stands at that moment.

#include "platform/render/Image.h"
#include "platform/scene/Scene.h"

#include <memory>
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

    // Draws the scene and its user interface into the back buffer.
    void drawFrame(const Scene& scene);
    // Shows the back buffer.
    void present();
    // The scene is about to go: what the renderer made for it alone goes too.
    void sceneUnloading();
    // Clears to the sky colour and shows it: the cheapest possible frame.
    void drawEmptyFrame();
    // The back buffer as a picture (opaque, rows from the top).
    Image readPixels() const;

    Window& window() { return *window_; }
    int lastDrawCalls() const;
    // The 3D view's figures of the last frame (benchmarks, tests).
    const SceneRenderer& sceneRenderer() const { return *scene_; }

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    bool sceneDrawn_ = true;  // false when the user interface covered the whole screen
};

}  // namespace chuchu
