#pragma once
// The engine: the current scene, the subsystem modules and the frame loop.
//
// One frame, in order:
//   input (modules) -> fixed steps, each: behaviours' onPhysicsStep -> module
//   physicsStep (forces and drag, one Bullet step of 0.02 s, rails, contact and
//   trigger callbacks) -> flush destroyed, as many as the accumulated time asks,
//   at most 5 -> behaviours' onFrame -> resumed timed sequences -> behaviours'
//   onGui -> flush destroyed -> module afterFrame (UI layout) -> render -> audio.
// A scene load asked for during a frame happens after that frame.

#include "platform/scene/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chuchu {

// A subsystem plugged into the frame loop (physics, rendering, UI, audio...).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // The scene has been built and its components initialised; creation and start come next.
    virtual void sceneLoaded(Scene&) {}
    // The scene is about to be destroyed.
    virtual void sceneUnloading(Scene&) {}
    virtual void input(Scene&, float /*frameDt*/) {}
    // One fixed step of Time::fixedDeltaTime(), after the behaviours' physics steps.
    virtual void physicsStep(Scene&, float /*dt*/) {}
    // After the frame's behaviours, sequences and GUI hooks.
    virtual void afterFrame(Scene&, float /*frameDt*/) {}
    virtual void render(Scene&) {}
    virtual void audio(Scene&, float /*frameDt*/) {}
    // While the game is paused (window in the background) frames stop; the main
    // loop calls this instead so that a window module can keep reading events.
    virtual void idle(Scene&) {}
};

struct EngineSettings {
    bool headless = false;
    std::uint64_t seed = 1;
    int maxStepsPerFrame = 5;
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run (the last one constructed and still alive).
    static Engine& current();
    static Engine* currentOrNull();

    const EngineSettings& settings() const { return settings_; }
    void addModule(std::unique_ptr<EngineModule> module);
    template <class T> T* moduleOrNull() const {
        for (const auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // Loads a scene now (the first scene, tests). Returns false and sets `error`
    // to one line when the scene data is bad; the current scene is kept then.
    bool loadSceneNow(const std::string& name, std::string& error);
    // Adopts a scene built elsewhere (tests build scenes from text).
    void adoptScene(std::unique_ptr<Scene> scene);
    // Asks for a scene load by name after the current frame.
    void requestScene(const std::string& name);
    const std::string& pendingScene() const { return pendingScene_; }

    Scene* sceneOrNull() const { return scene_.get(); }
    Scene& scene() const;

    // Runs one frame of `dt` seconds (headless: exactly 1/30).
    void frame(float dt);
    // Runs frames for `seconds` of game time at 1/30 s each.
    void runFor(double seconds);

    std::int64_t frameCount() const { return frameCount_; }

    // Called once after each frame (play scripts and the trace hook in here).
    void setAfterFrameHook(std::function<void()> hook) { afterFrameHook_ = std::move(hook); }
    // A scene load by name failed after the first scene: the game goes to the fallback
    // scene, or stays where it is when there is none (or the fallback is what failed).
    const std::string& lastLoadError() const { return lastLoadError_; }
    void setFallbackScene(std::string name) { fallbackScene_ = std::move(name); }

    // Paused: the main loop runs no frames (game time, physics and sequences stop)
    // and calls idle() instead; audio modules pause their sources.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void idle();

    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

private:
    void fixedStep();
    void installScene(std::unique_ptr<Scene> scene);
    void unloadScene();

    EngineSettings settings_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    std::string lastLoadError_;
    std::string fallbackScene_;
    double accumulator_ = 0;
    std::int64_t frameCount_ = 0;
    std::function<void()> afterFrameHook_;
    bool quit_ = false;
    bool paused_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace chuchu
