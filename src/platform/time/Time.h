#pragma once
// Game time as behaviours see it. deltaTime() is the duration of the step being
// run: the fixed physics step (0.02 s) inside physics steps and contact hooks,
// the frame's duration everywhere else.

#include <cstdint>

namespace chuchu {

class Time {
public:
    static float deltaTime() { return inPhysics_ ? fixedDeltaTime() : frameDeltaTime_; }
    static float frameDeltaTime() { return frameDeltaTime_; }
    static constexpr float fixedDeltaTime() { return 0.02f; }
    // Seconds of game time since the current scene was loaded.
    static double time() { return time_; }
    static std::int64_t frameCount() { return frameCount_; }

    // Driven by the engine.
    static void beginFrame(float dt, double sceneTime, std::int64_t frame) {
        frameDeltaTime_ = dt;
        time_ = sceneTime;
        frameCount_ = frame;
    }
    static void setInPhysics(bool inPhysics) { inPhysics_ = inPhysics; }

private:
    static inline float frameDeltaTime_ = 1.0f / 30.0f;
    static inline double time_ = 0;
    static inline std::int64_t frameCount_ = 0;
    static inline bool inPhysics_ = false;
};

}  // namespace chuchu
