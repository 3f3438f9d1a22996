/*
 * Checks keyframed motion at three levels: sampling of parsed clips, the Animation component that
 * plays named clips, and the Animator component that moves between named states. The component
 * tests load a small JSON scene into a real engine, step it by whole frames of 1/30 s and compare
 * the resulting transforms with values worked out by hand. Timing follows one rule throughout: the
 * frame after play shows t = 0, so reaching a time takes one frame more than the time itself,
 * written as 1 + n. The last test needs no engine, as bad data must already fail while loading.
 */
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TransformClip.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/audio/AudioWorld.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chuchu;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Compares each axis on its own, so a failure names the component that is off. The tolerance
// absorbs the rounding of summed float frame times.
void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// An engine with only the animation module, and a scene from text.
struct AnimRun {
    Engine engine;
    explicit AnimRun(const std::string& objects) {
        // The module is installed before the scene is adopted, so that it is in place when the
        // components start.
        ModuleRegistry::install(engine, {"anim"});
        engine.adoptScene(SceneLoader::loadText(R"({"objects": [)" + objects + "]}", "anim.json", "anim"));
    }
    GameObject& find(const char* name) { return engine.scene().find(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
};

// The message panel: slides in over 1 s, out over 0.5 s.
const char* kPanel = R"({"name": "panel", "position": [5, 5, 5], "components": [{"type": "Animation", "clips": {
    "in":  {"keys": [{"t": 0, "position": [0, -600, 0]}, {"t": 1, "position": [0, 0, 0]}]},
    "out": {"duration": 0.5, "keys": [{"t": 0, "position": [0, 0, 0]}, {"t": 0.5, "position": [0, -600, 0]}]},
    "spin": {"loop": true, "duration": 1, "keys": [{"t": 0, "rotation": [0, 0, 0]}, {"t": 1, "rotation": [0, 360, 0]}]},
    "grow": {"keys": [{"t": 0, "scale": [1, 1, 1]}, {"t": 1, "scale": [3, 3, 3]}]}
}}]})";

// A figure made of primitives: the body sways, the arm waves.
const char* kFigure = R"({"name": "Conductor", "position": [2, 0, 0], "components": [{"type": "AudioSource"}, {"type": "Animator",
    "default": "reposo",
    "states": {
      "reposo": {"loop": true, "duration": 2, "relative": true,
                 "keys": [{"t": 0, "position": [0, 0, 0]}, {"t": 1, "position": [0, 0.1, 0]}, {"t": 2, "position": [0, 0, 0]}]},
      "saludo": {"duration": 1, "next": "reposo",
                 "tracks": {"brazo": [{"t": 0, "rotation": [0, 0, 0]}, {"t": 0.5, "rotation": [0, 0, 90]}, {"t": 1, "rotation": [0, 0, 0]}]}},
      "lloros": {"duration": 1, "sound": "llanto",
                 "tracks": {"cabeza": [{"t": 0, "rotation": [0, 0, 0]}, {"t": 1, "rotation": [30, 0, 0]}],
                            "brazo": [{"t": 0, "rotation": [0, 0, 0]}, {"t": 1, "rotation": [0, 0, -20]}]}}
    }}],
    "children": [{"name": "brazo", "position": [0.3, 1, 0]}, {"name": "cabeza", "position": [0, 1.5, 0]}]})";

}  // namespace

// The two keys at t = 1 make a jump from 10 to 20: just before it the value is 9.99, and at
// exactly 1 the later key wins. Times outside the keys hold the nearest end, so -1 gives 0 and 9
// gives 40. Smooth at 0.25 weighs 3 * 0.0625 - 2 * 0.015625 = 0.15625, which is 1.5625 of the 10
// units.
TEST(ClipSampling, KeysInterpolateHoldAndStep) {
    const auto clip = parseTransformClip(nlohmann::json::parse(R"({"keys": [
        {"t": 0, "position": [0, 0, 0]}, {"t": 1, "position": [10, 0, 0]}, {"t": 1, "position": [20, 0, 0]},
        {"t": 3, "position": [40, 0, 0]}]})"));
    EXPECT_DOUBLE_EQ(clip.duration, 3.0);  // the last key
    // Keys written at the top level of a clip, outside "tracks", end up in its first track.
    const KeyChannel& ch = clip.tracks[0].position;
    struct Case {
        Interpolation how;
        double t;
        float x;
    };
    const Case cases[] = {
        {Interpolation::Linear, -1, 0},   {Interpolation::Linear, 0, 0},    {Interpolation::Linear, 0.25, 2.5},
        {Interpolation::Linear, 0.999, 9.99f}, {Interpolation::Linear, 1, 20},  // two keys at one time: a jump
        {Interpolation::Linear, 2, 30},   {Interpolation::Linear, 9, 40},   {Interpolation::Smooth, 0.25, 1.5625f},
        {Interpolation::Smooth, 0.5, 5},  {Interpolation::Step, 0.9, 0},    {Interpolation::Step, 2.9, 20},
    };
    for (const Case& c : cases) EXPECT_NEAR(ch.sample(c.t, c.how).x, c.x, 1e-3f) << "t " << c.t;
}

// Each message must contain the word that leads to the mistake. The looping case has its one key
// at t = 0, so without a "duration" the loop would have no length.
TEST(ClipSampling, BadClipsAreRejectedWithTheKey) {
    struct Case {
        const char* json;
        const char* says;
    };
    const Case cases[] = {
        {R"({"keys": [{"t": 1, "position": [0,0,0]}, {"t": 0, "position": [1,1,1]}]})", "out of time order"},
        {R"({"keys": [{"t": 0, "position": [0,0]}]})", "\"position\""},
        {R"({"keys": [{"t": 0, "colour": [0,0,0]}]})", "colour"},
        {R"({"loop": true, "keys": [{"t": 0, "position": [0,0,0]}]})", "duration"},
        {R"({"interpolation": "bouncy", "keys": []})", "interpolation"},
        {R"({"duration": 1})", "needs"},
    };
    for (const Case& c : cases) {
        try {
            parseTransformClip(nlohmann::json::parse(c.json));
            // Reached only when the parser did not throw. The failure is recorded and the loop
            // goes on, so one run reports every bad case that was accepted.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(Animation, PlaysAtExactFrameTimesAndHoldsTheEnd) {
    AnimRun run(kPanel);
    GameObject& panel = run.find("panel");
    auto& anim = panel.component<Animation>();
    expectVec(panel.localPosition(), {5, 5, 5});  // nothing plays before asked

    anim.play("in");
    expectVec(panel.localPosition(), {0, -600, 0});  // the first pose at once
    run.frames(1);                                   // the frame that started it shows t = 0
    expectVec(panel.localPosition(), {0, -600, 0});
    // 15 frames after the t = 0 frame make 0.5 s, halfway from -600 to 0. Another 15 reach 1 s,
    // where the clip ends and isPlaying turns false.
    run.frames(15);
    expectVec(panel.localPosition(), {0, -300, 0});
    EXPECT_TRUE(anim.isPlaying());
    run.frames(15);
    expectVec(panel.localPosition(), {0, 0, 0});
    EXPECT_FALSE(anim.isPlaying());
    run.frames(10);
    expectVec(panel.localPosition(), {0, 0, 0});  // a once clip holds its last key
    EXPECT_EQ(anim.currentClip(), "in");
}

// 39 frames put the clip at 38/30 s. The loop takes off one whole second, and the remaining 8/30
// of a turn is 96 degrees.
TEST(Animation, LoopsWrapAndScaleKeys) {
    AnimRun run(kPanel);
    GameObject& panel = run.find("panel");
    auto& anim = panel.component<Animation>();
    anim.play("spin");
    run.frames(1 + 30 + 8);  // 1.2667 s: a quarter turn past a full one
    EXPECT_NEAR(panel.localEulerAngles().y, 360.0f * (38.0f / 30.0f - 1.0f), 0.05f);
    EXPECT_TRUE(anim.isPlaying());

    anim.play("grow");
    // 16 frames are 0.5 s of clip time, halfway from scale 1 to 3.
    run.frames(16);
    expectVec(panel.localScale(), {2, 2, 2});
}

TEST(Animation, ReplacingAPlayingClipStartsTheNewOneAndRestoresWhatItMoved) {
    AnimRun run(kPanel);
    GameObject& panel = run.find("panel");
    auto& anim = panel.component<Animation>();
    anim.play("in");
    run.frames(16);
    expectVec(panel.localPosition(), {0, -300, 0});
    anim.play("out");  // from its own start, not from where "in" was
    expectVec(panel.localPosition(), {0, 0, 0});
    // "out" lasts 0.5 s, so 15 frames after its first one it stands on its last key.
    run.frames(1 + 15);
    expectVec(panel.localPosition(), {0, -600, 0});

    anim.play("spin");
    // By now the turn has reached 7/30 of 360, or 84 degrees, so the zero expected below can only
    // come from the rotation being put back.
    run.frames(8);
    anim.play("in");  // "in" does not turn the panel: the turn goes back
    expectVec(panel.localEulerAngles(), {0, 0, 0}, 0.01f);
}

TEST(Animation, PlayOnStartAndUnknownNames) {
    AnimRun run(R"({"name": "train", "components": [{"type": "Animation", "playOnStart": "arrive", "clips": {
        "arrive": {"keys": [{"t": 0, "position": [10, 0, 0]}, {"t": 2, "position": [-3.7, 0, 0]}]}}}]})");
    GameObject& train = run.find("train");
    // The first pose of a playOnStart clip is already there before any frame has run.
    expectVec(train.localPosition(), {10, 0, 0});
    // 61 frames are the t = 0 frame plus 60 more, the full 2 s of the clip.
    run.frames(61);
    expectVec(train.localPosition(), {-3.7f, 0, 0});

    // Quiet mode is on only around the expected complaint, and the earlier setting is put back.
    // Clearing the capture first matters, because the check below counts its lines: two bad calls
    // must leave a single one.
    const bool quiet = Log::setQuiet(true);
    Log::clearCaptured();
    auto& anim = train.component<Animation>();
    anim.play("nope");
    anim.play("nope");
    Log::setQuiet(quiet);
    EXPECT_EQ(std::count(Log::captured().begin(), Log::captured().end(), '\n'), 1);
    EXPECT_NE(Log::captured().find("nope"), std::string::npos);
    EXPECT_EQ(anim.currentClip(), "arrive");  // the unknown name changed nothing
    expectVec(train.localPosition(), {-3.7f, 0, 0});
}

TEST(Animator, DefaultStateOnceStatesAndAskingAgain) {
    AnimRun run(kFigure);
    GameObject& figure = run.find("Conductor");
    GameObject& arm = run.find("Conductor/brazo");
    auto& animator = figure.component<Animator>();
    EXPECT_EQ(animator.currentState(), "reposo");
    // One second into the 2 s sway is its top, 0.1 above the scene's own position.
    run.frames(1 + 30);
    expectVec(figure.localPosition(), {2, 0.1f, 0});  // relative: on top of the scene's pose

    animator.play("saludo");
    run.frames(1 + 15);
    EXPECT_NEAR(arm.localEulerAngles().z, 90, 0.05f);
    // Asked again every frame (the start-up scene does): the wave runs on.
    for (int i = 0; i < 8; ++i) {
        animator.play("saludo");
        run.frames(1);
    }
    // The wave is now at 23/30 s: past its peak at 0.5 s, with 7 of the 15 falling frames left, so
    // 42 degrees. If play restarted a running state, the arm would still be near 0.
    EXPECT_NEAR(arm.localEulerAngles().z, 90.0f * (7.0f / 15.0f), 0.05f);
    // These frames take the wave to 31/30 s, just past its end, where "next" takes over.
    run.frames(8);
    EXPECT_EQ(animator.currentState(), "reposo");  // "next" of a once state
    expectVec(arm.localEulerAngles(), {0, 0, 0}, 0.01f);

    animator.play("lloros");
    // The state lasts 1 s and names no "next", so after 2 s it has stopped playing but remains the
    // current state with its last pose.
    run.frames(1 + 30 + 30);
    EXPECT_NEAR(run.find("Conductor/cabeza").localEulerAngles().x, 30, 0.05f);  // holds the droop
    EXPECT_FALSE(animator.isPlaying());
    EXPECT_EQ(animator.currentState(), "lloros");
    expectVec(figure.localPosition(), {2, 0, 0});  // the sway of "reposo" went back
}

TEST(Animator, SwitchingStatesEasesFromTheLastPose) {
    AnimRun run(kFigure);
    auto& animator = run.find("Conductor").component<Animator>();
    GameObject& arm = run.find("Conductor/brazo");
    GameObject& head = run.find("Conductor/cabeza");
    animator.play("lloros");
    run.frames(1 + 30);
    animator.play("saludo");  // the arm was at -20, the head drooped by 30
    // Euler angles read back within 0 to 360, so -20 appears as 340. Right after play the old pose
    // must still stand; a jump to the first key of "saludo" would show here.
    EXPECT_NEAR(arm.localEulerAngles().z, 340, 0.05f);
    EXPECT_NEAR(head.localEulerAngles().x, 30, 0.05f);
    run.frames(1 + 3);  // halfway through the 0.2 s blend
    // Brings the angle back to a signed value, since 359 would fail the upper bound although it
    // means -1. Halfway between the old -20 and the 18 that "saludo" has at 0.1 s lies about -1.
    const float armZ = arm.localEulerAngles().z > 180 ? arm.localEulerAngles().z - 360 : arm.localEulerAngles().z;
    EXPECT_GT(armZ, -20);
    EXPECT_LT(armZ, 90.0f * 3 / 15);  // not yet where "saludo" alone would put it
    EXPECT_NEAR(head.localEulerAngles().x, 15, 0.5f);
    // Nine frames after the first one the wave is at 0.3 s, beyond the blend, so the arm is at 90
    // * 9 / 15 = 54. "saludo" has no track for the head, which therefore returns to its scene
    // pose.
    run.frames(6);  // past the blend: "saludo" exactly, the head back up
    EXPECT_NEAR(arm.localEulerAngles().z, 90.0f * 9 / 15, 0.05f);
    EXPECT_NEAR(head.localEulerAngles().x, 0, 0.01f);
}

TEST(Animator, AStateMaySoundAsItStarts) {
    AnimRun run(kFigure);
    auto& animator = run.find("Conductor").component<Animator>();
    auto* world = run.engine.scene().serviceOrNull<AudioWorld>();
    // Before the first sound the audio service may be missing altogether, and that counts as
    // silence too.
    EXPECT_TRUE(world == nullptr || world->heard("llanto") == 0);
    animator.play("lloros");
    animator.play("lloros");  // still playing: no second sob
    // 40 frames outlast the 1 s state. The next play is therefore a new start, which brings the
    // total count to 2.
    run.frames(40);
    animator.play("lloros");  // ended: it starts, and sobs, again
    EXPECT_EQ(run.engine.scene().service<AudioWorld>().heard("llanto"), 2);
}

// A relative clip must add its offset to the position the game last set, not to the pose it showed
// itself.
TEST(Animator, RelativeKeysAddToWhatGameCodeSets) {
    AnimRun run(kFigure);
    GameObject& figure = run.find("Conductor");
    run.frames(1 + 15);
    expectVec(figure.localPosition(), {2, 0.05f, 0});
    figure.setLocalPosition({7, 0, 0});  // a behaviour moves the figure
    // The sway is at its top again, so y must be 0.1 over the new base. Had the earlier 0.05 been
    // taken off the new position, the result would be 0.05.
    run.frames(15);
    expectVec(figure.localPosition(), {7, 0.1f, 0});
    // One more second completes the 2 s loop, where the offset is 0 and the base alone remains.
    run.frames(30);
    expectVec(figure.localPosition(), {7, 0, 0});  // no drift from the earlier pose
}

// The bad request must leave the looping default state running, which is why isPlaying is still
// expected to be true.
TEST(Animator, UnknownStateLogsOnceAndKeepsPlaying) {
    AnimRun run(kFigure);
    auto& animator = run.find("Conductor").component<Animator>();
    const bool quiet = Log::setQuiet(true);
    Log::clearCaptured();
    animator.play("bailar");
    animator.play("bailar");
    Log::setQuiet(quiet);
    EXPECT_EQ(std::count(Log::captured().begin(), Log::captured().end(), '\n'), 1);
    EXPECT_NE(Log::captured().find("\"bailar\""), std::string::npos);
    EXPECT_EQ(animator.currentState(), "reposo");
    EXPECT_TRUE(animator.isPlaying());
}

TEST(Animator, ObjectsDestroyedMidClip) {
    AnimRun run(kFigure);
    auto& animator = run.find("Conductor").component<Animator>();
    animator.play("lloros");
    run.frames(10);
    // The head has a track in the running state, so its removal leaves that track without a target
    // while the arm's track must still play to its end at -20, read as 340.
    run.find("Conductor/cabeza").destroy();
    run.frames(1);  // destroy is deferred; from here the head is gone
    EXPECT_EQ(run.engine.scene().findOrNull("Conductor/cabeza"), nullptr);
    run.frames(30);  // the arm goes on; the sanitizer build sees any touch of the head
    EXPECT_NEAR(run.find("Conductor/brazo").localEulerAngles().z, 340, 0.05f);
    // Starting another state here makes the animator leave one whose head no longer exists, and
    // the figure is then destroyed while that new state is under way.
    animator.play("saludo");

    run.find("Conductor").destroy();  // the figure itself, mid-state
    run.frames(5);
    EXPECT_EQ(run.engine.scene().findOrNull("Conductor"), nullptr);
}

TEST(Animator, InactiveFigureHoldsItsState) {
    AnimRun run(kFigure);
    GameObject& figure = run.find("Conductor");
    run.frames(1 + 15);
    figure.setActive(false);
    run.frames(30);
    figure.setActive(true);
    // 1 + 15 frames had put the sway at 0.5 s, which is 0.05 up. The pose is read straight after
    // reactivating, before another frame can move it.
    expectVec(figure.localPosition(), {2, 0.05f, 0});
}

// Each case is a single object that gets wrapped in a scene. Loading alone must throw, with both
// the file name and the faulty name in the message: a missing child, state, sound or clip, or the
// clip that holds a key at a negative time.
TEST(AnimationData, BadScenesFailWithOneLine) {
    struct Case {
        const char* object;
        const char* says;
    };
    const Case cases[] = {
        {R"({"name": "f", "components": [{"type": "Animator", "states": {"a": {"tracks": {"mano": [{"t": 0, "position": [0,0,0]}]}}}}]})",
         "no child \"mano\""},
        {R"({"name": "f", "components": [{"type": "Animator", "default": "x", "states": {}}]})", "no state \"x\""},
        {R"({"name": "f", "components": [{"type": "Animator", "states": {"a": {"next": "b", "keys": [{"t": 0}]}}}]})",
         "no state \"b\""},
        {R"({"name": "f", "components": [{"type": "Animator", "states": {"a": {"sound": "muu", "keys": [{"t": 0}]}}}]})",
         "no sound clip \"muu\""},
        {R"({"name": "f", "components": [{"type": "Animation", "playOnStart": "x", "clips": {}}]})", "no clip \"x\""},
        {R"({"name": "f", "components": [{"type": "Animation", "clips": {"a": {"keys": [{"t": -1, "scale": [1,1,1]}]}}}]})",
         "clip \"a\""},
    };
    for (const Case& c : cases) {
        try {
            SceneLoader::loadText(std::string(R"({"objects": [)") + c.object + "]}", "bad.json", "bad");
            ADD_FAILURE() << "loaded " << c.object;
        } catch (const DataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}
