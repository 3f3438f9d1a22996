/*
 * Plays clips through AudioSource components in an engine with silent output, and reads the
 * outcome from the world's voice list and from the "heard" script function. SilentRun is the base
 * of the scene tests: it installs the audio module, adopts a scene built from JSON text, then
 * steps time in fixed frames. Source and voice references belong to the scene that is loaded at
 * that moment. Clip library, log capture and group gains are shared by the whole process, so the
 * tests that change the clips, the log's quiet flag or the gains put them back at the end.
 */
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioWorld.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/script/ScriptHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace chuchu;

namespace {

// A fixed step lets a test work out how many frames a clip lasts.
constexpr float kFrame = 1.0f / 30.0f;

// A headless engine: no device, only the bookkeeping.
struct SilentRun {
    Engine engine{EngineSettings{true}};
    explicit SilentRun(const std::string& objects) {
        // The module goes in before the scene is adopted, because sources with playOnStart are
        // expected to have started by the time the constructor returns, with no frame run.
        engine.addModule(std::make_unique<AudioModule>(AudioModule::Output::Silent));
        load(objects);
    }
    // Takes the inside of the objects array, without its brackets, so several objects are simply
    // joined by commas. Calling it again on the same engine replaces the scene.
    void load(const std::string& objects) {
        engine.adoptScene(SceneLoader::loadText(R"({"objects": [)" + objects + "]}", "audio.json", "audio"));
    }
    AudioSource& source(const char* name) { return engine.scene().find(name).component<AudioSource>(); }
    // Asks through the script hook, as a script would, so the hook's lookup is tested along with
    // the count. A failed call reports its reason and gives -1, which no expected count can match.
    int heard(const std::string& clip) {
        std::string why;
        auto v = (*ScriptHooks::functionOrNull("heard"))(engine.scene(), clip, why);
        EXPECT_TRUE(v) << why;
        return v ? int(v->num) : -1;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
};

// The first source has no clip of its own and is used for one-shots. The second loops from the
// start, so a fresh scene already holds one live voice.
const char* kLoco = R"({"name": "w00", "components": [{"type": "AudioSource"}]},
    {"name": "ruedaMaster", "components": [{"type": "AudioSource", "clip": "vapor", "loop": true, "playOnStart": true}]})";

// The result of findOrNull is used unchecked, so the name must be a clip of the library.
double duration(const char* clip) {
    ClipLibrary::instance().ensureLoaded();
    return ClipLibrary::instance().findOrNull(clip)->duration;
}

}  // namespace

TEST(AudioBookkeeping, HeardCountsEveryStartSinceTheSceneLoaded) {
    SilentRun run(kLoco);
    EXPECT_EQ(run.heard("vapor"), 1);  // playOnStart
    EXPECT_TRUE(run.source("ruedaMaster").isPlaying());
    auto& loco = run.source("w00");
    loco.playOneShot("silbato", 1);
    loco.playOneShot("silbato", 0.5f);  // one-shots play over each other
    loco.playOneShot("frenada");
    run.frames(1);
    EXPECT_EQ(run.heard("silbato"), 2);
    EXPECT_EQ(run.heard("frenada"), 1);
    EXPECT_EQ(run.heard("crash"), 0);
    EXPECT_TRUE(loco.isPlaying());

    std::string why;
    // An unknown clip gives an empty result with its name in the reason, while "crash" above is
    // known but unplayed and gives 0.
    EXPECT_FALSE((*ScriptHooks::functionOrNull("heard"))(run.engine.scene(), "silbido", why));
    EXPECT_NE(why.find("silbido"), std::string::npos);

    run.load(kLoco);  // a new scene counts afresh
    EXPECT_EQ(run.heard("silbato"), 0);
    EXPECT_EQ(run.heard("vapor"), 1);
}

TEST(AudioBookkeeping, VoicesEndAfterTheClipAtTheSourcePitch) {
    SilentRun run(R"({"name": "a", "components": [{"type": "AudioSource", "clip": "silbato", "pitch": 2}]})");
    auto& a = run.source("a");
    a.play();
    // Pitch 2 halves the playing time. A clip of 0.5 s would end after 0.25 s, which is 7.5
    // frames, rounded up to 8: after 7 frames it still plays, and after 9 it is over, with one
    // frame to spare for rounding.
    const int frames = int(std::ceil(duration("silbato") / 2 / kFrame));
    run.frames(frames - 1);
    EXPECT_TRUE(a.isPlaying());
    run.frames(2);
    EXPECT_FALSE(a.isPlaying());

    a.loop = true;
    a.play();
    // Three times the frames that ended the same clip without loop.
    run.frames(frames * 3);
    EXPECT_TRUE(a.isPlaying());  // a looping clip plays on
    a.stop();
    EXPECT_FALSE(a.isPlaying());
    a.playOneShot("crash");
    a.stop();  // stops the one-shots too
    EXPECT_FALSE(a.isPlaying());
}

TEST(AudioBookkeeping, PlayingAgainRestartsTheSourceClipOnly) {
    SilentRun run(kLoco);
    auto& wheel = run.source("ruedaMaster");
    wheel.playOneShot("enganche");
    wheel.play();  // restarts the loop, the clank goes on
    std::size_t live = 0;
    // Ended voices may still be in the list, so only those not marked done count. The two left are
    // the clank and the restarted loop; the first run of the loop was cut.
    for (const Voice& v : run.engine.scene().service<AudioWorld>().voices()) live += v.done ? 0 : 1;
    EXPECT_EQ(live, 2u);
    EXPECT_EQ(run.heard("vapor"), 2);
}

TEST(AudioBookkeeping, AFlockOfOneShotsEndsTheOldestFirst) {
    SilentRun run(kLoco);
    auto& loco = run.source("w00");
    // No frame runs between the starts, so no voice ends by time and only the limit can remove
    // some. The count of starts still reaches 100, because a voice that is cut has been heard all
    // the same.
    for (int i = 0; i < 100; ++i) loco.playOneShot("balido");
    std::size_t live = 0;
    for (const Voice& v : run.engine.scene().service<AudioWorld>().voices()) live += v.done ? 0 : 1;
    EXPECT_EQ(live, AudioWorld::kMaxVoices);
    EXPECT_EQ(run.heard("balido"), 100);
    EXPECT_TRUE(run.source("ruedaMaster").isPlaying());  // a source's own loop is never the one to go
}

TEST(AudioBookkeeping, VolumeAndPitchAreKeptInRange) {
    SilentRun run(kLoco);
    auto& src = run.source("ruedaMaster");
    // The loop is the only voice here. The pointer goes into the world's own list, so nothing in
    // this test may start a sound or run a frame while it is in use.
    const Voice* voice = &run.engine.scene().service<AudioWorld>().voices().front();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first two are what the source is given, the last two what its voice must then report.
    // Volume is held to 0..1 and pitch to 0.05..4, so 3 becomes 1 and -2 becomes 0.05. NaN turns
    // into silence for the volume but into normal pitch 1 for the pitch.
    struct Case {
        float volume, pitch, gain, usedPitch;
    };
    // A wheel sound set to moveSpeedMax - moveSpeed may be 3 (full) or below 0 (silence).
    const Case cases[] = {{0.5f, 1, 0.5f, 1}, {3, 1.6f, 1, 1.6f}, {-0.5f, 0.3f, 0, 0.3f},
                          {nan, 0, 0, 0.05f}, {1, -2, 1, 0.05f},  {1, nan, 1, 1},
                          {1, 100, 1, 4}};
    for (const Case& c : cases) {
        src.setVolume(c.volume);
        src.setPitch(c.pitch);
        EXPECT_FLOAT_EQ(AudioWorld::gainOf(*voice), c.gain) << c.volume;
        EXPECT_FLOAT_EQ(AudioWorld::pitchOf(*voice), c.usedPitch) << c.pitch;
    }
    // At full volume, the zero below can only come from the inactive object. It shows without a
    // frame, as gainOf looks at the owner when called.
    src.setVolume(1);
    run.engine.scene().find("ruedaMaster").setActive(false);
    EXPECT_FLOAT_EQ(AudioWorld::gainOf(*voice), 0);  // muted while hidden
}

// The grown-up corner's volumes: a group's gain scales every source of that group at
// once, loops and one-shots alike, and leaves the other group alone.
TEST(AudioBookkeeping, GroupGainsScaleTheirOwnSourcesOnly) {
    SilentRun run(R"({"name": "menu", "components": [{"type": "AudioSource", "clip": "musica", "loop": true,
                      "playOnStart": true, "volume": 0.6, "group": "music"}]},
                     {"name": "w00", "components": [{"type": "AudioSource", "volume": 0.5}]})");
    run.source("w00").playOneShot("silbato", 0.8f);
    const auto& voices = run.engine.scene().service<AudioWorld>().voices();
    ASSERT_EQ(voices.size(), 2u);
    // The order of the voices is not relied on: the loop is told apart by its owner's group, and
    // the one-shot is the other one.
    const Voice& musica = voices[0].owner->group == "music" ? voices[0] : voices[1];
    const Voice& silbato = &musica == &voices[0] ? voices[1] : voices[0];
    struct Case {
        float music, effects, gainMusica, gainSilbato;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With both gains at 1 the loop has its volume 0.6 and the one-shot 0.5 * 0.8 = 0.4. Music at
    // 0.5 gives 0.3, effects at 0.25 give 0.1. A gain of 2 counts as 1, -1 as 0, and NaN leaves
    // the music at its full 0.6.
    const Case cases[] = {{1, 1, 0.6f, 0.4f}, {0.5f, 1, 0.3f, 0.4f}, {0, 0.25f, 0, 0.1f},
                          {2, -1, 0.6f, 0}, {nan, 1, 0.6f, 0.4f}};
    for (const Case& c : cases) {
        AudioWorld::setGroupGain("music", c.music);
        AudioWorld::setGroupGain("effects", c.effects);
        EXPECT_FLOAT_EQ(AudioWorld::gainOf(musica), c.gainMusica) << c.music;
        EXPECT_FLOAT_EQ(AudioWorld::gainOf(silbato), c.gainSilbato) << c.effects;
    }
    // The gains are static and outlive the scene, so a later test would otherwise start with the
    // last case's values.
    AudioWorld::setGroupGain("music", 1);
    AudioWorld::setGroupGain("effects", 1);
}

TEST(AudioBookkeeping, DestroyedSourcesAndUnknownClips) {
    SilentRun run(kLoco);
    auto& loco = run.source("w00");
    const bool quiet = Log::setQuiet(true);
    Log::clearCaptured();
    loco.playOneShot("pitido");
    loco.playOneShot("pitido");
    Log::setQuiet(quiet);
    // Two tries with the same unknown name give one log line, so a sound asked for again and again
    // does not flood the log.
    EXPECT_EQ(std::count(Log::captured().begin(), Log::captured().end(), '\n'), 1);
    EXPECT_FALSE(loco.isPlaying());

    run.source("ruedaMaster").playOneShot("crash");
    run.engine.scene().find("ruedaMaster").destroy();
    run.frames(3);  // its voices end with it (the sanitizer build sees a stale owner)
    for (const Voice& v : run.engine.scene().service<AudioWorld>().voices()) EXPECT_NE(v.owner, nullptr);
}

TEST(AudioBookkeeping, AMisspeltClipFailsTheSceneLoad) {
    try {
        SceneLoader::loadText(R"({"objects": [{"name": "s", "components": [{"type": "AudioSource", "clip": "bee"}]}]})",
                              "bad.json", "bad");
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        // The message must lead to the place in the data: file, object and key.
        EXPECT_NE(std::string(e.what()).find("bad.json: object \"s\": key \"AudioSource.clip\""), std::string::npos)
            << e.what();
    }
}

TEST(ClipLibraryLoading, BadClipsStaySilentAndTheRestPlay) {
    ClipLibrary& library = ClipLibrary::instance();
    const bool quiet = Log::setQuiet(true);
    Log::clearCaptured();
    // One bad clip does not fail the load: the result is still true, and only that clip is left
    // without sound.
    EXPECT_TRUE(library.loadText(R"({"clips": {"good": {"length": 0.1, "layers": [{}]},
                                                "bad": {"length": 0.1, "layers": [{"wave": "laser"}]}}})",
                                 "clips.json"));
    EXPECT_TRUE(library.findOrNull("good"));
    EXPECT_FALSE(library.findOrNull("bad"));
    // A scene may still name the silent clip, as it may name any clip of a file that cannot be read.
    EXPECT_TRUE(library.mayName("bad"));
    EXPECT_FALSE(library.mayName("bee"));
    EXPECT_NO_THROW(SceneLoader::loadText(
        R"({"objects": [{"name": "s", "components": [{"type": "AudioSource", "clip": "bad"}]}]})", "s.json", "s"));
    // The whole file unreadable: a syntax error, or a number too large for a double.
    EXPECT_FALSE(library.loadText("{ not json", "broken.json"));
    EXPECT_FALSE(library.loadText(R"({"clips": {"good": {"length": 0.1, "layers": [{"freq": 1e999}]}}})",
                                  "huge.json"));
    Log::setQuiet(quiet);
    for (const char* line : {"clips.json: key \"clips.bad\": layer 0: \"wave\"", "this sound stays silent",
                             "broken.json: ", "huge.json: key \"clips.good.layers.0.freq\": number overflow"})
        EXPECT_NE(Log::captured().find(line), std::string::npos) << line << " in " << Log::captured();
    // Back to the game's own clips for the other tests.
    EXPECT_TRUE(library.loadFile(std::string(CHUCHU_DATA_DIR) + "/audio/clips.json"));
    EXPECT_TRUE(library.findOrNull("silbato"));
}
