#include "platform/render/Window.h"

#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/ui/DeviceInput.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiScreen.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace chuchu {

Vec2 Window::headlessSize() {
    int w = 1280, h = 720;
    if (const char* s = std::getenv("CHUCHU_WINDOW_SIZE")) {
        int a = 0, b = 0;
        if (std::sscanf(s, "%dx%d", &a, &b) == 2 && a >= 64 && b >= 64 && a <= 8192 && b <= 8192) {
            w = a;
            h = b;
        } else {
            Log::dataError(std::string("CHUCHU_WINDOW_SIZE: \"") + s + "\" is not WIDTHxHEIGHT; using 1280x720");
        }
    }
    return Vec2(float(w), float(h));
}

Window::Window(bool headless) : headless_(headless) {
    std::function<void()> job = App::takeJobWhileWindowOpens();
#if !defined(__EMSCRIPTEN__) && !defined(__SANITIZE_ADDRESS__)
    // Joined as the constructor returns or throws.
    std::jthread worker;
    if (job)
        worker = std::jthread([job = std::move(job)] {
            job();
#ifdef __GLIBC__
            // What the job let go of lies in this thread's own heap, which no other
            // thread takes from: handed back to the system, not kept for the game's life.
            malloc_trim(0);
#endif
        });
#else
    // No second thread here (see the fonts' worker in Renderer.cpp).
    if (job) job();
#endif
#ifndef __EMSCRIPTEN__
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif  // the browser's one driver draws into the page's canvas, headless or not
    // Touches reach the game as touches, the mouse as the mouse: neither is copied into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw ModuleError(std::string("no display for the game's window (") + SDL_GetError() +
                          "); run with --headless to play without one");
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL falls back on its offscreen driver when there is no display: a window
    // nobody can see is no window to play in.
    if (!headless && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (!asked || std::strcmp(asked, driver) != 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw ModuleError("no display for the game's window (set DISPLAY, or run with --headless)");
        }
    }
    // One hold on the GL driver for the whole run, so that closing a window does not
    // unload it (and a later window, or a screenshot, finds it loaded).
    static const bool driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverHeld;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Vec2 size = headless ? headlessSize() : Vec2(1280, 720);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow("chuchu", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(size.x), int(size.y), flags);
    if (!window_) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw ModuleError("cannot open the game's window: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw ModuleError("no OpenGL ES 3.0 for the game's window: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (!headless) {
        SDL_SetWindowMinimumSize(window_, 320, 320);
        if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
        App::applyScreenSleep();
    }
    updateScreen();
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // The video system stays up until the process ends: shutting it down unloads the
    // GL driver, and a driver loaded again for the next window (tests, a headless
    // screenshot after a windowed run) costs more than keeping it.
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2(float(w), float(h));
}

void Window::updateScreen() { UiScreen::setSize(drawableSize()); }

void Window::swap() {
    SDL_GL_SwapWindow(window_);
    shown_ = true;
}

void Window::pumpEvents(Engine& engine, Scene& scene) {
    // The game may have changed the choice since the last frame (the grown-up corner).
    applyFullscreen();
    // Keys and game controllers (SDL's joystick scan: milliseconds) are read from the
    // frame after the first one shown: the scan is not on the way to the first frame.
    if (shown_ && !headless_ && !devices_) devices_ = std::make_unique<DeviceInput>(DeviceInput::userMappingsFile());
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, engine, scene);
}

void Window::applyFullscreen() {
    if (headless_ || fullscreen_ == App::fullscreen()) return;
    fullscreen_ = App::fullscreen();
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    updateScreen();
}

void Window::handle(const SDL_Event& e, Engine& engine, Scene& scene) {
    UiInput& input = UiInput::of(scene);
    auto pause = [&](bool paused) {
        if (paused && !engine.paused()) input.releaseAll(scene);
        engine.setPaused(paused);
    };
    // Mouse positions are in window points; the layout is in drawable pixels.
    auto mousePoint = [&](int x, int y) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const Vec2 d = drawableSize();
        return Vec2(float(x) * d.x / float(std::max(ww, 1)), float(y) * d.y / float(std::max(wh, 1)));
    };
    switch (e.type) {
    case SDL_QUIT:
        engine.requestQuit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        pause(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        pause(false);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!headless_) pause(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            if (!headless_) pause(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // Full screen left from outside the game (Escape in a browser, the window
            // manager): the game follows, as it does for F11, so that the next F11 turns
            // it on again instead of first turning "off" what is already off.
            if (fullscreen_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
                fullscreen_ = false;
                App::setFullscreen(false);
            }
            updateScreen();
            break;
        default:
            break;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made from the mouse: the mouse events count
        // Finger ids are unique per touch device; keep them apart from the mouse's.
        const std::int64_t pointer = std::int64_t(e.tfinger.fingerId & 0xFFFFFFFF) + 1 +
                                     (std::int64_t(e.tfinger.touchId & 0xFFFF) << 32);
        if (e.type == SDL_FINGERDOWN) {
            const Vec2 d = drawableSize();
            input.pointerDown(scene, pointer, Vec2(e.tfinger.x * d.x, e.tfinger.y * d.y));
        } else {
            input.pointerUp(scene, pointer);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        input.pointerDown(scene, UiInput::kMousePointer, mousePoint(e.button.x, e.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        input.pointerUp(scene, UiInput::kMousePointer);
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) {
            App::setFullscreen(!App::fullscreen());
            applyFullscreen();
            break;
        }
        if (devices_) devices_->handle(e, scene);
        break;
    default:
        if (devices_) devices_->handle(e, scene);
        break;
    }
}

}  // namespace chuchu
