/*
 * Runs one scene at a time through the modules and the scene's own behaviours. Each frame advances
 * scene time, spends the accumulated time in fixed steps, runs the per-frame hooks and then hands
 * the scene to the modules. A requested scene is only noted by name and loaded at the end of the
 * frame, so the request does not pull the scene from under running code. Loading and adopting both
 * end in installScene, which unloads the old scene first.
 */
#include "platform/app/Engine.h"

#include "platform/app/Log.h"
#include "platform/behaviour/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/time/Random.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace chuchu {

namespace {
Engine* g_current = nullptr;

// Calls fn on every live behaviour of the scene, on a copy of the list so that
// behaviours created or destroyed meanwhile do not disturb the walk.
template <class F> void forLiveBehaviours(Scene& scene, F fn) {
    const std::vector<Behaviour*> list = scene.behaviours();
    const std::uint64_t version = scene.behaviourListVersion();
    for (Behaviour* b : list) {
        // Only when the list changed can a behaviour of the copy be gone.
        if (scene.behaviourListVersion() != version) {
            // A destroyed behaviour leaves a dangling pointer in the copy, so it is looked up by
            // address before anything reads it. One created during the walk is not in the copy and
            // waits for the next walk.
            const auto& now = scene.behaviours();
            if (std::find(now.begin(), now.end(), b) == now.end()) continue;
        }
        if (b->isLive()) fn(*b);
    }
}
}  // namespace

Engine::Engine(EngineSettings settings) : settings_(settings), previous_(g_current) {
    g_current = this;
    Random::seed(settings_.seed);
}

Engine::~Engine() {
    // The scene goes before the modules, since unloading calls sceneUnloading on each of them.
    unloadScene();
    modules_.clear();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fprintf(stderr, "assertion: no engine is running\n");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

void Engine::addModule(std::unique_ptr<EngineModule> module) { modules_.push_back(std::move(module)); }

Scene& Engine::scene() const {
    if (!scene_) {
        std::fprintf(stderr, "assertion: no scene is loaded\n");
        std::abort();
    }
    return *scene_;
}

bool Engine::loadSceneNow(const std::string& name, std::string& error) {
    try {
        // The load finishes before installScene touches the old scene, so a DataError thrown while
        // reading leaves that scene in place.
        installScene(SceneLoader::load(name));
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}

void Engine::adoptScene(std::unique_ptr<Scene> scene) { installScene(std::move(scene)); }

void Engine::requestScene(const std::string& name) { pendingScene_ = name; }

void Engine::unloadScene() {
    if (!scene_) return;
    for (auto& m : modules_) m->sceneUnloading(*scene_);
    scene_.reset();
}

void Engine::installScene(std::unique_ptr<Scene> scene) {
    unloadScene();
    scene_ = std::move(scene);
    accumulator_ = 0;
    Time::beginFrame(Time::frameDeltaTime(), 0, frameCount_);
    for (auto& m : modules_) m->sceneLoaded(*scene_);
    scene_->runCreation();
    scene_->runStart();
    scene_->flushDestroyed();
}

void Engine::fixedStep() {
    Scene& s = *scene_;
    Time::setInPhysics(true);
    forLiveBehaviours(s, [](Behaviour& b) { b.onPhysicsStep(); });
    for (auto& m : modules_) m->physicsStep(s, Time::fixedDeltaTime());
    Time::setInPhysics(false);
    s.flushDestroyed();
}

void Engine::frame(float dt) {
    if (!scene_) return;
    ++frameCount_;
    Scene& s = *scene_;
    s.advanceTime(dt);
    Time::beginFrame(dt, s.time(), frameCount_);

    for (auto& m : modules_) m->input(s, dt);

    // With steps of 0.02 s, frames of 1/30 s take 1, 2 and 2 steps in turn: 0.0333 leaves 0.0133,
    // then 0.0467 leaves 0.0067, then 0.04 leaves nothing.
    accumulator_ += dt;
    int steps = 0;
    const double fixed = Time::fixedDeltaTime();
    // The slack keeps 1/30 s frames from losing a step to rounding.
    while (accumulator_ + 1e-9 >= fixed && steps < settings_.maxStepsPerFrame) {
        fixedStep();
        accumulator_ -= fixed;
        ++steps;
    }
    // With a limit of 5 steps, a first frame of 0.2 s leaves 0.1 s, which is dropped; a remainder
    // of one step or less is kept.
    if (steps == settings_.maxStepsPerFrame && accumulator_ > fixed) accumulator_ = 0;  // drop time we cannot catch up

    forLiveBehaviours(s, [](Behaviour& b) { b.onFrame(); });
    s.sequences().resumeDue(s.time());
    forLiveBehaviours(s, [](Behaviour& b) { b.onGui(); });
    s.flushDestroyed();
    for (auto& m : modules_) m->afterFrame(s, dt);
    for (auto& m : modules_) m->render(s);
    for (auto& m : modules_) m->audio(s, dt);

    if (afterFrameHook_) afterFrameHook_();

    if (!pendingScene_.empty()) {
        const std::string name = pendingScene_;
        // Cleared before loading, so that a request made by the new scene's creation or start
        // survives until the next frame's end.
        pendingScene_.clear();
        // A failed load after the first scene leaves the game where it is.
        std::string error;
        if (!loadSceneNow(name, error)) {
            lastLoadError_ = error;
            Log::dataError(error);
            if (!fallbackScene_.empty() && fallbackScene_ != name && !loadSceneNow(fallbackScene_, error))
                Log::dataError(error);
        }
    }
}

void Engine::idle() {
    if (!scene_) return;
    for (auto& m : modules_) m->idle(*scene_);
}

void Engine::runFor(double seconds) {
    // Rounded to whole frames: 0.11 s gives int(3.8), so 3 frames.
    const int frames = int(seconds * 30.0 + 0.5);
    for (int i = 0; i < frames && !quit_; ++i) frame(1.0f / 30.0f);
}

}  // namespace chuchu
