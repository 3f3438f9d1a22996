// What actually comes out of OpenAL: through a loopback device (mixed on demand,
// frame by frame) and through OpenAL's wave-file backend (a real output device).
#include "platform/app/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioWorld.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Speech.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace chuchu;

namespace {

constexpr int kRate = 44100;
constexpr float kFrame = 1.0f / 30.0f;
constexpr int kSamplesPerFrame = kRate / 30;

const char* kObjects = R"({"objects": [
    {"name": "w00", "components": [{"type": "AudioSource"}]},
    {"name": "ruedaMaster", "components": [{"type": "AudioSource", "clip": "vapor", "loop": true}]},
    {"name": "mudo", "components": [{"type": "AudioSource", "clip": "ruedas", "loop": true, "volume": 0}]}]})";

double rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    if (to <= from) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

// The engine with a loopback device: each frame mixes 1/30 s of sound.
struct LoopbackRun {
    Engine engine;
    AudioModule* audio = nullptr;
    LoopbackRun() {
        auto module = std::make_unique<AudioModule>(AudioModule::Output::Loopback, kRate);
        audio = module.get();
        engine.addModule(std::move(module));
        engine.adoptScene(SceneLoader::loadText(kObjects, "audio.json", "audio"));
    }
    bool ready() const { return audio->deviceOrNull() != nullptr; }
    AudioSource& source(const char* name) { return engine.scene().find(name).component<AudioSource>(); }
    std::vector<float> frames(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            engine.frame(kFrame);
            const auto part = audio->deviceOrNull()->render(kSamplesPerFrame);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
};

}  // namespace

// A spoken text comes out of the device, and while it plays the steam chuffs are
// ducked: what they add to the mix is a quarter of what they add on their own (the
// same run without them, mixed in step, is taken away).
TEST(LoopbackOutput, SpeechIsHeardAndDucksTheOtherSounds) {
    Speech::useLanguage("en");
    ASSERT_EQ(Speech::folder(), "en");
    LoopbackRun conVapor, soloVoz;
    if (!conVapor.ready() || !soloVoz.ready()) GTEST_SKIP() << "this OpenAL has no loopback device";
    conVapor.source("ruedaMaster").play();
    soloVoz.source("ruedaMaster").setVolume(0);
    soloVoz.source("ruedaMaster").play();
    const auto vaporSolo = conVapor.frames(30);
    soloVoz.frames(30);
    const std::vector<std::string> texto = {"Move the locomotive to the destination"};
    ASSERT_TRUE(Speech::say(conVapor.engine.scene(), texto));
    ASSERT_TRUE(Speech::say(soloVoz.engine.scene(), texto));
    const auto mezcla = conVapor.frames(45), voz = soloVoz.frames(45);
    EXPECT_GT(rms(voz), 0.02) << "the text is not heard";
    std::vector<float> vaporBajo(mezcla.size());
    for (std::size_t i = 0; i < mezcla.size(); ++i) vaporBajo[i] = mezcla[i] - voz[i];
    // The first 50 ms hold the fade down.
    const double ratio = rms(vaporBajo, kRate / 20) / rms(vaporSolo);
    EXPECT_NEAR(ratio, AudioWorld::kDuck, 0.06);
}

namespace {

// Chuffs in a stretch of sound: rises of the 10 ms loudness through half its top.
int countChuffs(const std::vector<float>& s) {
    const std::size_t w = kRate / 100;
    std::vector<double> env;
    for (std::size_t i = 0; i + w <= s.size(); i += w) env.push_back(rms(s, i, i + w));
    const double top = *std::max_element(env.begin(), env.end());
    int count = 0;
    bool above = false;
    for (double e : env) {
        if (!above && e > 0.5 * top) ++count, above = true;
        else if (above && e < 0.25 * top) above = false;
    }
    return count;
}

}  // namespace

TEST(LoopbackOutput, ClipsAreAudibleAndVolumeZeroIsSilent) {
    LoopbackRun run;
    if (!run.ready()) GTEST_SKIP() << "this OpenAL has no loopback device";
    run.source("mudo").play();  // plays all along at volume 0
    EXPECT_LT(rms(run.frames(10)), 1e-5);

    run.source("w00").playOneShot("silbato", 1);
    const auto whistle = run.frames(20);
    EXPECT_GT(rms(whistle), 0.05);

    run.source("w00").setVolume(0);  // a one-shot follows its source's volume
    run.frames(1);
    EXPECT_LT(rms(run.frames(5)), 1e-5);
}

// OpenAL keeps its own copy of a clip once played, so the game lets its samples go; a
// device opened later (as when one comes back) has them made again, the same sound.
TEST(LoopbackOutput, APlayedClipIsLetGoAndMadeAgainForTheNextDevice) {
    std::vector<float> first;
    {
        LoopbackRun run;
        if (!run.ready()) GTEST_SKIP() << "this OpenAL has no loopback device";
        run.source("w00").playOneShot("silbato", 1);
        first = run.frames(20);
        const auto clip = ClipLibrary::instance().findOrNull("silbato");
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->holdsPcm()) << "the game still holds the samples OpenAL has copied";
    }
    LoopbackRun again;
    again.source("w00").playOneShot("silbato", 1);
    const auto second = again.frames(20);
    EXPECT_GT(rms(second), 0.05);
    EXPECT_EQ(first, second);
}

TEST(LoopbackOutput, SteamChuffsFollowThePitch) {
    LoopbackRun run;
    if (!run.ready()) GTEST_SKIP() << "this OpenAL has no loopback device";
    auto& steam = run.source("ruedaMaster");
    steam.setPitch(0.5f);
    steam.play();
    const int slow = countChuffs(run.frames(120));  // 4 s
    steam.setPitch(1.0f);
    const int fast = countChuffs(run.frames(120));
    EXPECT_NEAR(slow, 8, 1);
    EXPECT_NEAR(fast, 16, 1);
}

TEST(LoopbackOutput, PauseHoldsEverySourceAndUnloadStopsThem) {
    LoopbackRun run;
    if (!run.ready()) GTEST_SKIP() << "this OpenAL has no loopback device";
    run.source("ruedaMaster").play();
    EXPECT_GT(rms(run.frames(15)), 0.01);

    run.engine.setPaused(true);
    run.engine.idle();  // the main loop runs no frames while paused
    EXPECT_LT(rms(run.audio->deviceOrNull()->render(kRate / 2)), 1e-5);
    run.engine.setPaused(false);
    EXPECT_GT(rms(run.frames(15)), 0.01);  // and it carries on

    run.engine.adoptScene(SceneLoader::loadText(R"({"objects": []})", "empty.json", "empty"));
    run.frames(1);
    EXPECT_LT(rms(run.frames(5)), 1e-5);
}

// A real output device: OpenAL's wave backend writes what it plays to a file. OpenAL
// reads its configuration once per process, so the playing happens in a child run
// of this test program.
TEST(WaveOutput, AClipIsAudibleAndASourceAtVolumeZeroIsSilent) {
    if (std::getenv("CHUCHU_WAVE_CHILD")) {
        {
        Engine engine;
        engine.addModule(std::make_unique<AudioModule>(AudioModule::Output::Device));
        engine.adoptScene(SceneLoader::loadText(kObjects, "audio.json", "audio"));
        auto& muted = engine.scene().find("mudo").component<AudioSource>();
        muted.play();
        auto run = [&](double seconds) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < until) {
                engine.frame(kFrame);
                std::this_thread::sleep_for(std::chrono::milliseconds(33));
            }
        };
        run(0.5);  // 0 - 0.5 s: only the muted source
        muted.stop();
        engine.scene().find("w00").component<AudioSource>().playOneShot("silbato", 1);
        run(1.0);  // 0.5 - 1.5 s: the whistle
        }  // closing the device completes the file
        std::_Exit(0);
    }

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("chuchu-wave-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string wav = (dir / "out.wav").string(), conf = (dir / "alsoft.conf").string();
    std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 44100\n"
                        << "[wave]\nfile = " << wav << "\n";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ALSOFT_", 7) != 0) env.emplace_back(*e);
    env.push_back("ALSOFT_DRIVERS=wave");
    env.push_back("ALSOFT_CONF=" + conf);
    env.push_back("CHUCHU_WAVE_CHILD=" + wav);
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=WaveOutput.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The RIFF file: find "fmt " and "data"; the backend writes 16-bit mono as asked.
    std::ifstream in(wav, std::ios::binary);
    ASSERT_TRUE(in) << "no wave file: OpenAL's wave backend did not open";
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    auto find = [&](const char* tag) {
        for (std::size_t i = 12; i + 8 <= bytes.size(); ++i)
            if (std::memcmp(&bytes[i], tag, 4) == 0) return i;
        return std::size_t(0);
    };
    const std::size_t fmt = find("fmt "), data = find("data");
    ASSERT_TRUE(fmt && data);
    std::uint16_t channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::memcpy(&channels, &bytes[fmt + 10], 2);
    std::memcpy(&rate, &bytes[fmt + 12], 4);
    std::memcpy(&bits, &bytes[fmt + 22], 2);
    ASSERT_EQ(bits, 16);
    ASSERT_GE(channels, 1);
    std::vector<float> mono;
    for (std::size_t i = data + 8; i + 2 * channels <= bytes.size(); i += 2 * channels) {
        float s = 0;
        for (int c = 0; c < channels; ++c) {
            std::int16_t v;
            std::memcpy(&v, &bytes[i + 2 * c], 2);
            s += v / 32768.0f;
        }
        mono.push_back(s / channels);
    }
    ASSERT_GT(mono.size(), std::size_t(rate));
    // The whistle starts where the first 10 ms stretch makes a sound; before it, for
    // about half a second, only the muted loop played, and nothing came out.
    const std::size_t w = rate / 100;
    std::size_t onset = 0;
    while (onset + w <= mono.size() && rms(mono, onset, onset + w) < 1e-3) onset += w;
    ASSERT_LT(onset + w, mono.size()) << "the whistle never sounded";
    EXPECT_GT(onset, std::size_t(rate) * 3 / 10);
    EXPECT_LT(rms(mono, 0, onset), 1e-4);
    EXPECT_GT(rms(mono, onset, onset + rate / 4), 0.02);
}
