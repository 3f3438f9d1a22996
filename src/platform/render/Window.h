#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context, resizable, high-DPI,
// F11 for full screen. Headless runs make an offscreen one (SDL's offscreen video
// driver with EGL) of a fixed size, 1280 x 720 unless CHUCHU_WINDOW_SIZE says
// "WIDTHxHEIGHT" (portrait screenshots). It feeds touches, the mouse, keys and game
// controllers to the user interface, and pauses the engine while the window is in the background.

#include "platform/math/Math.h"

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace chuchu {

class DeviceInput;
class Engine;
class Scene;

class Window {
public:
    // Throws ModuleError with one line when no window can be had (no display). Runs
    // App's job while it opens, on a worker; returns, or throws, once the job is done.
    // In the browser (no threads) and under AddressSanitizer the job runs first, on
    // this thread.
    explicit Window(bool headless);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads every pending event; with the scene's user interface as their target.
    void pumpEvents(Engine& engine, Scene& scene);
    // Shows the back buffer. Keys and game controllers are read from the next
    // pumpEvents after the first one on.
    void swap();
    // Drawable size in pixels.
    Vec2 drawableSize() const;
    bool headless() const { return headless_; }

    // The size headless windows are made at.
    static Vec2 headlessSize();

private:
    void handle(const SDL_Event& e, Engine& engine, Scene& scene);
    void updateScreen();
    void applyFullscreen();
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool headless_ = false;
    bool fullscreen_ = false;
    bool shown_ = false;  // a frame has been swapped onto the screen
    // Keys and game controllers (a window of its own: headless runs read neither).
    std::unique_ptr<DeviceInput> devices_;
};

}  // namespace chuchu
