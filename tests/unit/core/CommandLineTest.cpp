/*
 * Checks how a run's argument list becomes option fields or a refusal with a reason. The first
 * test parses two accepted lists and compares the fields they set; the second walks a table of bad
 * lists, where parse must return false and its error must contain the listed words.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {
using Args = std::vector<std::string>;
}  // namespace

TEST(CommandLine, OptionsOfARun) {
    CommandLine o;
    std::string error;
    // A value may follow its option as the next argument or after an equals sign. The first sign
    // splits the argument: --pref=rateit=-1 gives the option --pref and the text rateit=-1, which
    // becomes the key rateit and the value -1.
    ASSERT_TRUE(CommandLine::parse({"--headless", "--lang", "French", "--prefs", "/tmp/p", "--scene", "escena02",
                                    "--play", "a.play", "--trace", "t.jsonl", "--seed", "42", "--pref", "nivelMax=3",
                                    "--pref=rateit=-1", "--screenshot", "s.png", "--frames=10"},
                                   o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.language, "French");
    EXPECT_EQ(o.prefsFolder, "/tmp/p");
    EXPECT_EQ(o.scene, "escena02");
    EXPECT_EQ(o.playScript, "a.play");
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.prefs, (std::vector<std::pair<std::string, int>>{{"nivelMax", 3}, {"rateit", -1}}));
    EXPECT_EQ(o.screenshotFile, "s.png");
    EXPECT_EQ(o.frames, 10);
    EXPECT_FALSE(o.map);

    ASSERT_TRUE(CommandLine::parse({"--map", "escena02", "plan.svg", "--level", "5"}, o, error)) << error;
    EXPECT_TRUE(o.map);
    EXPECT_EQ(o.mapScene, "escena02");
    EXPECT_EQ(o.mapFile, "plan.svg");
    EXPECT_EQ(o.level, 5);
}

TEST(CommandLine, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        Args args;
        const char* expected;
    };
    // A lone --level 3 is refused for lacking --map, while --map a b satisfies that rule, so that
    // the x after it is judged as a number.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"play"}, "unknown option \"play\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "../../etc/passwd"}, "is not a scene name"},
        {{"--scene", "menu/x"}, "is not a scene name"},
        {{"--map", "escena02"}, "--map needs a scene and an output file"},
        {{"--map", "/abs", "out.svg"}, "is not a scene name"},
        {{"--level", "3"}, "--level goes with --map"},
        {{"--map", "a", "b", "--level", "x"}, "is not a level number"},
        {{"--seed", "-1"}, "is not a whole number"},
        {{"--frames", "10s"}, "is not a number of frames"},
        {{"--pref", "nivelMax"}, "is not KEY=VALUE"},
        {{"--pref", "bad-key=1"}, "is not KEY=VALUE"},
        {{"--pref", "nivelMax=3.5"}, "is not a whole number"},
        {{"--pref", "nivelMax=99999999999"}, "is not a whole number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--lang", ""}, "--lang needs a language name"},
    };
    for (const Case& c : cases) {
        CommandLine o;
        // A fresh text for each case, so words left by an earlier refusal cannot make this one
        // pass.
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}
