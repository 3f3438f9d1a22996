/*
 * Runs small scenes written as JSON through SceneLoader and Engine to pin down how behaviours
 * live: creation, start, frame steps, sequences, named operations and the errors of bad data. The
 * behaviours defined here append to global logs, and the tests compare those logs to prove the
 * order of calls. Time moves only through engine.frame, mostly in steps of 1/30 s, so each moment
 * a sequence resumes can be worked out by counting frames. The component types are registered
 * before main runs, since the loader finds them by name.
 */
#include "platform/app/Engine.h"
#include "platform/behaviour/Behaviour.h"
#include "platform/behaviour/Binding.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {

// Shared by all probes of all scenes, so a test that reads it clears it before it adopts a scene.
std::vector<std::string> g_calls;

class probeBehaviour : public Behaviour {
public:
    std::string tag;
    ObjectRef other;
    int frames = 0;
    // Stays negative until waitThree gets past its wait, so a value below 0 means "still waiting".
    double resumedAt = -1;
    void onCreate() override { g_calls.push_back("create " + tag); }
    void onStart() override { g_calls.push_back("start " + tag); }
    void onFrame() override { ++frames; }
    // Makes the loader refuse a scene that has a probe but no object "a"; one of the bad data
    // cases relies on it.
    std::vector<std::string> requiredNames() const override { return {"a"}; }
    void poke() { g_calls.push_back("poke " + tag); }
    Sequence waitThree() {
        g_calls.push_back("first step " + tag);
        co_await wait(3.0);
        resumedAt = scene().time();
    }
};

// The constant exists so that the call runs during static initialisation. The names given to add
// are the JSON keys, and the member's type decides what is accepted: a number for "tag" is an
// error.
const bool registered = registerComponent<probeBehaviour>("probeBehaviour", [](FieldTable<probeBehaviour>& f) {
    f.add("tag", &probeBehaviour::tag);
    f.add("other", &probeBehaviour::other);
});
const bool registeredOps = registerOperations<probeBehaviour>("probeBehaviour", {{"poke", &probeBehaviour::poke}});

// The reference of A is a path to an object further down the text, so it can be resolved only once
// the whole scene has been read.
const char* kScene = R"({"objects": [
  {"name": "a", "components": [{"type": "probeBehaviour", "tag": "A", "other": "b/c"}]},
  {"name": "b", "children": [{"name": "c", "components": [{"type": "probeBehaviour", "tag": "C"}]}]}
]})";

}  // namespace

TEST(Behaviours, AllCreationBeforeAnyStartAndReferencesResolved) {
    g_calls.clear();
    Engine engine;
    engine.adoptScene(SceneLoader::loadText(kScene, "test.json", "t"));
    // No frame has run yet: adopting the scene is enough to create and start everything. C sits on
    // a child and is still created before A starts.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"create A", "create C", "start A", "start C"}));
    auto& a = engine.scene().find("a").component<probeBehaviour>();
    EXPECT_EQ(a.other.object, engine.scene().findOrNull("b/c"));

    // Only the parent is switched off; the probe on its child must stop as well, while A goes on
    // counting.
    engine.scene().find("b").setActive(false);
    engine.frame(1.0f / 30);
    EXPECT_EQ(a.frames, 1);
    EXPECT_EQ(engine.scene().find("b/c").component<probeBehaviour>().frames, 0);  // inactive: no frame step
}

TEST(Behaviours, SequenceWaitsInGameTimeAndDiesWithItsScene) {
    g_calls.clear();
    Engine engine;
    engine.adoptScene(SceneLoader::loadText(kScene, "test.json", "t"));
    auto& a = engine.scene().find("a").component<probeBehaviour>();
    a.startSequence(a.waitThree());
    EXPECT_EQ(g_calls.back(), "first step A");  // the first step runs at once
    // 89 frames make 2.967 s, just short of the 3 s wait.
    for (int i = 0; i < 89; ++i) engine.frame(1.0f / 30);
    EXPECT_LT(a.resumedAt, 0);
    engine.frame(1.0f / 30);  // frame 90: 3.0 s
    EXPECT_NEAR(a.resumedAt, 3.0, 1e-6);

    // Leaves a second wait pending, so that there is a live sequence when the scene is replaced.
    a.startSequence(a.waitThree());
    EXPECT_EQ(engine.scene().sequences().running(), 1u);
    engine.adoptScene(SceneLoader::loadText(kScene, "test.json", "t2"));  // the old scene ends
    // 100 frames make 3.33 s, longer than the wait, so a surviving sequence would have come due.
    // From here on the reference a belongs to the ended scene and must not be used.
    for (int i = 0; i < 100; ++i) engine.frame(1.0f / 30);  // and its sequence never resumes (ASan would see it)
    EXPECT_EQ(engine.scene().sequences().running(), 0u);
}

TEST(Behaviours, BindingsCallNamedOperations) {
    g_calls.clear();
    Engine engine;
    engine.adoptScene(SceneLoader::loadText(kScene, "test.json", "t"));
    // The text reads as object path, component type, then operation after the dot. The path may
    // hold slashes itself: here the object is "b/c".
    const Binding b = resolveBinding(engine.scene(), "b/c/probeBehaviour.poke");
    invokeBinding(engine.scene(), b);
    EXPECT_EQ(g_calls.back(), "poke C");
    // Three ways to fail: a component without that operation, an object that does not exist, and a
    // text without the expected shape.
    EXPECT_THROW(resolveBinding(engine.scene(), "b/c/probeBehaviour.nothing"), DataError);
    EXPECT_THROW(resolveBinding(engine.scene(), "zz/probeBehaviour.poke"), DataError);
    EXPECT_THROW(resolveBinding(engine.scene(), "nonsense"), DataError);
}

namespace {

class chainBehaviour;

// Takes a probe from "a" and a chain from its own object.
class needyBehaviour : public Behaviour {
public:
    // Its body comes after chainBehaviour, because it names that type as a template argument.
    std::vector<RequiredComponent> requiredComponents() const override;
};

const bool needyRegistered = registerComponent<needyBehaviour>("needyBehaviour");

}  // namespace

TEST(SceneFiles, BadDataGivesOneLineNamingFileObjectAndKey) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The needyBehaviour cases each break one requirement: "a" exists but has no probe, the object
    // itself has no chain, or "a" is absent. The message names the object that lacks the component
    // and, after "needed by", the one that asks for it.
    const Case cases[] = {
        {R"({"objects": [)", "broken JSON"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})", "unknown component type \"Nope\""},
        {R"({"objects": [{"name": "a", "position": [1, 2]}]})", "object \"a\": key \"position\""},
        {R"({"objects": [{"name": "a", "components": [{"type": "probeBehaviour", "tag": 5}]}]})",
         "key \"probeBehaviour.tag\": expected a text"},
        {R"({"objects": [{"name": "a", "components": [{"type": "probeBehaviour", "other": "ghost"}]}]})",
         "missing object \"ghost\""},
        {R"({"objects": [{"name": "x", "components": [{"type": "probeBehaviour"}]}]})",
         "has no object \"a\", needed by probeBehaviour on \"x\""},
        {R"({"objects": [{"name": "a", "position": [1e300, 0, 0]}]})", "out of range"},
        {R"({"objects": [{"name": "a", "bogus": 1}]})", "key \"bogus\": unknown key"},
        {R"({"objects": [{"prefab": "../../etc/passwd"}]})", "not a prefab name"},
        {R"({"objects": [{"name": "a"}, {"name": "x", "components": [{"type": "needyBehaviour"}, {"type": "chainBehaviour"}]}]})",
         "object \"a\": no probeBehaviour component, needed by needyBehaviour on \"x\""},
        {R"({"objects": [{"name": "a", "components": [{"type": "probeBehaviour"}]},
                         {"name": "x", "children": [{"name": "y", "components": [{"type": "needyBehaviour"}]}]}]})",
         "object \"x/y\": no chainBehaviour component, needed by needyBehaviour on \"x/y\""},
        {R"({"objects": [{"name": "x", "components": [{"type": "needyBehaviour"}, {"type": "chainBehaviour"}]}]})",
         "has no object \"a\", needed by needyBehaviour on \"x\""},
    };
    for (const Case& c : cases) {
        try {
            SceneLoader::loadText(c.text, "bad.json", "t");
            // Records the failure without throwing, so the remaining cases still run. An exception
            // of another type is not caught here and fails the test.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const DataError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
            EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        }
    }
    // Arrays opened 2000 deep and never closed must end in a DataError, not exhaust the stack.
    std::string deep = R"({"objects": [{"name": "a", "children": )";
    for (int i = 0; i < 2000; ++i) deep += "[";
    EXPECT_THROW(SceneLoader::loadText(deep, "deep.json", "t"), DataError);
}

namespace {

std::vector<std::string> g_steps;

// Destroys a chosen object at a set scene time and offers sequences that start others, end at once
// or run for ever.
class chainBehaviour : public Behaviour {
public:
    GameObject* victim = nullptr;
    double destroyAt = 0;
    void onFrame() override {
        // The small margin absorbs rounding: six steps of 1/30 s may add up to slightly less than
        // 0.2.
        if (victim && scene().time() >= destroyAt - 1e-6) {
            victim->destroy();
            // Forgotten at once, so later frames do not destroy it again through a stale pointer.
            victim = nullptr;
        }
    }
    Sequence outer() {
        g_steps.push_back("outer 1");
        co_await wait(0.05);
        g_steps.push_back("outer 2");
        startSequence(inner());  // started while sequences are being resumed
        g_steps.push_back("outer 3");
    }
    Sequence inner() {
        g_steps.push_back("inner 1");
        // A wait of zero still suspends: "inner 2" comes in the next frame, not in the same one.
        co_await wait(0.0);
        g_steps.push_back("inner 2");
    }
    // Has no end of its own, so it stops only when its object or scene goes.
    Sequence forever(int tag) {
        for (;;) {
            co_await wait(0.1);
            g_steps.push_back("tick " + std::to_string(tag));
        }
    }
};

const bool chainRegistered = registerComponent<chainBehaviour>("chainBehaviour");

std::vector<RequiredComponent> needyBehaviour::requiredComponents() const {
    return {needs<probeBehaviour>("a"), needs<chainBehaviour>()};
}

}  // namespace

TEST(Behaviours, SequencesStartedWhileResumingWaitForTheNextFrameAndDieWithTheirObject) {
    g_steps.clear();
    Engine engine;
    engine.adoptScene(SceneLoader::loadText(
        R"({"objects": [{"name": "a", "components": [{"type": "chainBehaviour"}]},
                        {"name": "b", "components": [{"type": "chainBehaviour"}]}]})",
        "chain.json", "t"));
    auto& a = engine.scene().find("a").component<chainBehaviour>();
    auto& b = engine.scene().find("b").component<chainBehaviour>();
    a.startSequence(a.outer());
    // Started after outer but before inner, which is why "tick 2" comes ahead of "inner 2" when
    // both are due.
    b.startSequence(b.forever(2));
    engine.frame(1.0f / 30);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"outer 1"}));
    engine.frame(1.0f / 30);  // 0.067 s: outer resumes and starts inner, whose first step runs at once
    EXPECT_EQ(g_steps, (std::vector<std::string>{"outer 1", "outer 2", "inner 1", "outer 3"}));
    engine.frame(1.0f / 30);  // 0.1 s: resumed in the order they were started
    EXPECT_EQ(g_steps, (std::vector<std::string>{"outer 1", "outer 2", "inner 1", "outer 3", "tick 2", "inner 2"}));

    // Destroyed in the frame step of the frame its next tick is due: the tick never comes.
    a.victim = &engine.scene().find("b");
    // b ticks at 0.1 s and is next due at 0.2 s, the sixth frame. Frame steps run before sequences
    // resume, so a destroys b first and the count stays at one.
    a.destroyAt = 0.2;
    for (int i = 0; i < 30; ++i) engine.frame(1.0f / 30);
    EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "tick 2"), 1);
    // outer and inner have finished by themselves; only the endless one needed its object's end to
    // stop.
    EXPECT_EQ(engine.scene().sequences().running(), 0u);
}

TEST(Behaviours, ASceneThatCannotLoadLaterSendsTheGameToTheFallbackScene) {
    Engine engine;
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow("sample", error)) << error;
    engine.setFallbackScene("sample_ui");
    // A failed request is not reported to the caller: after the frame it shows in the scene now
    // running and in lastLoadError.
    engine.requestScene("no_such_scene");
    engine.frame(1.0f / 30);
    EXPECT_EQ(engine.scene().name(), "sample_ui");
    EXPECT_NE(engine.lastLoadError().find("no_such_scene.json: cannot read the scene file"), std::string::npos);

    // When the fallback itself is what fails, the game stays where it is.
    engine.setFallbackScene("no_such_scene");
    // The scene in use is still the earlier fallback, so finding its name again shows that a
    // double failure leaves it in place.
    engine.requestScene("no_such_scene");
    engine.frame(1.0f / 30);
    EXPECT_EQ(engine.scene().name(), "sample_ui");
}
