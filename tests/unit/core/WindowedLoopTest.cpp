#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/Launcher.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace chuchu;

namespace {

// Plays the window: stalls once, pauses the game for a while, then closes it.
class ScriptedWindow : public EngineModule {
public:
    std::vector<float> frameDts;
    int idles = 0;
    int framesWhilePaused = 0;
    void input(Scene&, float dt) override {
        Engine& e = Engine::current();
        if (e.paused()) ++framesWhilePaused;
        frameDts.push_back(dt);
        if (frameDts.size() == 2) std::this_thread::sleep_for(std::chrono::milliseconds(250));  // a stall
        if (frameDts.size() == 4) e.setPaused(true);
        if (frameDts.size() == 6) e.requestQuit();
    }
    void idle(Scene&) override {
        ++idles;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (idles == 10) Engine::current().setPaused(false);  // back from the background
    }
};

}  // namespace

TEST(WindowedLoop, PausesRunNoFramesStallsAreCappedAndQuitEndsTheLoop) {
    App::setTargetFrameRate(30);
    Engine engine;
    auto module = std::make_unique<ScriptedWindow>();
    ScriptedWindow& window = *module;
    engine.addModule(std::move(module));
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow("sample", error)) << error;

    EXPECT_EQ(Launcher::runWindowed(engine, std::nullopt), 6);
    ASSERT_EQ(window.frameDts.size(), 6u);
    EXPECT_EQ(window.framesWhilePaused, 0);
    EXPECT_EQ(window.idles, 10);
    EXPECT_FLOAT_EQ(window.frameDts[2], 0.1f);  // the stall is run as 0.1 s, not 0.25 s
    // The 0.2 s in the background is no game time: the frame after it is an ordinary one.
    EXPECT_LT(window.frameDts[4], 0.09f);
    EXPECT_GT(window.frameDts[4], 0.0f);

}

TEST(WindowedLoop, AFrameLimitStopsTheLoop) {
    Engine engine;
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow("sample", error)) << error;
    EXPECT_EQ(Launcher::runWindowed(engine, 3), 3);
    EXPECT_EQ(engine.frameCount(), 3);
}
