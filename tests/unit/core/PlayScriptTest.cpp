/*
 * Runs small play scripts against a real engine holding the sample scene and checks the outcome,
 * the message and the number of frames run. Text goes through PlayScript::parse, which throws
 * ScriptError for a bad line, and then through run, which steps the engine and returns passed,
 * failed or broken. Two test fields registered at program start and a replaceable touch hook feed
 * the scripts. Both live in ScriptHooks for the whole process, so a test that changes the hook or
 * the counter must put it back.
 */
#include "platform/app/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/script/PlayScript.h"
#include "platform/script/ScriptHooks.h"
#include "platform/script/Trace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace chuchu;

namespace {

int g_testCounter = 0;
// Registered while the program's globals are set up, before a test runs; the bool exists so that
// this happens. Parsing refuses unknown field names, so a field has to be there before a script
// that uses it is parsed. The counter is read at each call, not copied here.
const bool fields = [] {
    ScriptHooks::addField("test.counter", [] { return ScriptValue::number(g_testCounter); });
    ScriptHooks::addField("test.word", [] { return ScriptValue::string("w00,w01"); });
    return true;
}();

// The engine's sample scene: "spinner" turns 90 degrees a second, "lamp" blinks every second.
struct SampleRun {
    Engine engine;
    SampleRun() {
        std::string error;
        EXPECT_TRUE(engine.loadSceneNow("sample", error)) << error;
    }
    // The engine carries on from where the previous run of the same sample left it, so frames and
    // blinks add up across calls.
    PlayScript::Outcome run(const std::string& text, std::string& message) {
        return PlayScript::parse(text, "t.play").run(engine, message);
    }
};

// Takes the UI's touch hook away for one test, and puts it back.
class TouchSwap {
public:
    explicit TouchSwap(ScriptHooks::Touch replacement) {
        // Copied before setTouch replaces the hook. With no hook installed saved_ stays empty, and
        // an empty one is put back. Two swaps in one scope are undone in reverse order, so the
        // last to go restores the original.
        if (const ScriptHooks::Touch* t = ScriptHooks::touchOrNull()) saved_ = *t;
        ScriptHooks::setTouch(std::move(replacement));
    }
    ~TouchSwap() { ScriptHooks::setTouch(saved_); }

private:
    ScriptHooks::Touch saved_;
};

}  // namespace

TEST(PlayScripts, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"wait 1\nwait soon\n", "t.play:2: wait must be a number"},
        {"# a comment\n\njump 3\n", "t.play:3: unknown command \"jump\""},
        {"expect g.nothing == 1\n", "t.play:1: unknown field \"g.nothing\""},
        {"expect nope(a) == 1\n", "t.play:1: unknown function \"nope\""},
        {"expect pos(a).w == 1\n", "unknown function \"pos.w\""},
        {"expect 1 = 1\n", "t.play:1: expected one of =="},
        {"expect scene == \"menu\n", "not closed"},
        {"expect 1 == 1 or 2 == 2\n", "expected \"and\""},
        {"expect 1 == \n", "a value is missing"},
        {"until active(a) == 1 timeout -3\n", "timeout must be"},
        {"wait 99999\n", "wait must be"},
        {"press\n", "press needs a name"},
        {"expect\n", "expect needs an expression"},
        {"expect active() == 1\n", "needs a name"},
        {"", "t.play: the play script has no commands"},
        {"# only a comment\n\n", "t.play: the play script has no commands"},
    };
    for (const Case& c : cases) {
        try {
            PlayScript::parse(c.text, "t.play");
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    const PlayScript ok = PlayScript::parse(
        "expect test.word == \"w00,w01\" and scene != \"#menu\"  # a '#' in a text stays\n"
        "until active( lamp ) == true timeout 2.5\ntap \"GUI pause\"\n",
        "t.play");
    EXPECT_EQ(ok.commandCount(), 3u);
}

TEST(PlayScripts, ExpectationsHoldOrFailWithTheLineAndTheValues) {
    SampleRun r;
    std::string message;
    // At 30 frames a second wait 1 runs 30 frames: the spinner has turned 90 degrees and the lamp
    // has switched off. A text compared with a number counts as different, so test.word != 3
    // holds.
    EXPECT_EQ(r.run("expect scene == \"sample\" and active(lamp) == 1\n"
                    "wait 1\n"
                    "expect pos(spinner/tip).z < -0.999 and active(lamp) == false and frame == 30\n"
                    "expect test.word == \"w00,w01\" and test.word != 3\n",
                    message),
              PlayScript::Outcome::passed)
        << message;

    // Three more frames bring the run to 1.1 s with one blink counted, so the second half is false
    // whatever the first gives.
    EXPECT_EQ(r.run("wait 0.1\nexpect pos(spinner/tip).z < -0.999 and sample.blinks == 9\n", message),
              PlayScript::Outcome::failed);
    EXPECT_NE(message.find("t.play:2: expectation failed: pos(spinner/tip).z < -0.999 and sample.blinks == 9"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("sample.blinks = 1"), std::string::npos) << message;

    // A missing object is a failed expectation that says why, not a crash.
    EXPECT_EQ(r.run("expect active(ghost) == 1\n", message), PlayScript::Outcome::failed);
    EXPECT_NE(message.find("no object \"ghost\""), std::string::npos) << message;
    // Numbers are not texts.
    EXPECT_EQ(r.run("expect test.counter == \"0\"\n", message), PlayScript::Outcome::failed);
}

TEST(PlayScripts, UntilRunsFramesUpToItsTimeout) {
    SampleRun r;
    std::string message;
    EXPECT_EQ(r.run("until sample.blinks == 2\n", message), PlayScript::Outcome::passed) << message;
    EXPECT_EQ(r.engine.frameCount(), 60);  // the lamp's second switch, at 2 s
    EXPECT_EQ(r.run("until active(lamp) == 1\n", message), PlayScript::Outcome::passed);
    EXPECT_EQ(r.engine.frameCount(), 60);  // already true: no frame run

    EXPECT_EQ(r.run("until sample.blinks == 100 timeout 0.5\n", message), PlayScript::Outcome::failed);
    // A timeout of 0.5 s is 15 frames, so the count goes from 60 to 75.
    EXPECT_EQ(r.engine.frameCount(), 75);
    EXPECT_NE(message.find("t.play:1: still not true after 0.5 s"), std::string::npos) << message;
}

TEST(PlayScripts, TouchesGoThroughTheUiHookOrFailClearly) {
    SampleRun r;
    std::string message;
    {
        TouchSwap none{ScriptHooks::Touch{}};
        EXPECT_EQ(r.run("wait 0.1\ntap GUIacelerador\n", message), PlayScript::Outcome::broken);
        EXPECT_NE(message.find("t.play:2: tap GUIacelerador: on-screen controls are not built"), std::string::npos)
            << message;
    }
    std::vector<std::string> calls;
    TouchSwap fake([&](Scene&, const std::string& control, bool down, std::string& why) {
        calls.push_back(control + (down ? " down at " : " up at ") + std::to_string(r.engine.frameCount()));
        if (control == "hidden") {
            why = "\"hidden\" is not on screen";
            return false;
        }
        return true;
    });
    const auto start = r.engine.frameCount();
    EXPECT_EQ(r.run("tap GUIfreno\npress \"GUI acelerador\"\nwait 0.1\nrelease GUI acelerador\n", message),
              PlayScript::Outcome::passed);
    const auto at = [&](std::int64_t f) { return std::to_string(start + f); };
    // A tap lifts one frame after it presses, so the next press falls on start + 1; wait 0.1 runs
    // 3 frames and the release falls on start + 4. A name with a space works here with or without
    // quotes.
    EXPECT_EQ(calls, (std::vector<std::string>{"GUIfreno down at " + at(0), "GUIfreno up at " + at(1),
                                               "GUI acelerador down at " + at(1), "GUI acelerador up at " + at(4)}));
    EXPECT_EQ(r.run("press hidden\n", message), PlayScript::Outcome::failed);
    EXPECT_NE(message.find("\"hidden\" is not on screen"), std::string::npos) << message;

    // A tap whose press loads another scene has nothing left to lift its finger from.
    calls.clear();
    TouchSwap loads([&](Scene&, const std::string& control, bool down, std::string&) {
        calls.push_back(control + (down ? " down" : " up"));
        if (down) r.engine.requestScene("sample");
        return true;
    });
    EXPECT_EQ(r.run("tap GUIjugar\n", message), PlayScript::Outcome::passed) << message;
    EXPECT_EQ(calls, (std::vector<std::string>{"GUIjugar down"}));
}

TEST(Trace, OneJsonObjectPerFrameWithEveryField) {
    SampleRun r;
    r.engine.frame(1.0f / 30);
    // Set after the frame has run, so the 7 in the line shows that fields are read when the line
    // is written.
    g_testCounter = 7;
    const nlohmann::json line = nlohmann::json::parse(Trace::frameLine(r.engine));
    g_testCounter = 0;
    EXPECT_EQ(line["frame"], 1);
    EXPECT_EQ(line["scene"], "sample");
    EXPECT_NEAR(line["time"].get<double>(), 1.0 / 30, 1e-6);
    EXPECT_EQ(line["test.counter"], 7);
    EXPECT_TRUE(line["test.counter"].is_number_integer());
    EXPECT_EQ(line["test.word"], "w00,w01");
    for (const std::string& name : ScriptHooks::fieldNames()) EXPECT_TRUE(line.contains(name)) << name;
}
