// The work a window runs while it opens.
#include "platform/app/App.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace chuchu;

// The job runs once, by the next window only, and is over before that window's
// constructor returns; natively on a thread of its own. One taken back runs nowhere.
TEST(Window, RunsTheJobItIsGivenWhileItOpensAndIsDoneWithItWhenReady) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int runs = 0;
    bool finished = false;
    std::thread::id ranOn;
    App::setJobWhileWindowOpens([&] {
        ++runs;
        ranOn = std::this_thread::get_id();
        // Longer than nothing, so that a window that did not wait for it would be seen.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        finished = true;
    });
    {
        Window first(true);
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(finished);
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_NE(ranOn, std::this_thread::get_id());
#endif
    }
    { Window second(true); }
    EXPECT_EQ(runs, 1);

    App::setJobWhileWindowOpens([&] { ++runs; });
    App::setJobWhileWindowOpens({});
    { Window third(true); }
    EXPECT_EQ(runs, 1);
}
