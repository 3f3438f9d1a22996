#include "frontend/Idiomas.h"
#include "platform/audio/AudioWorld.h"
#include "platform/audio/Speech.h"
#include "state/d.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chuchu;

namespace {

std::shared_ptr<const SynthClip> clip(const std::string& name, double seconds) {
    auto c = std::make_shared<SynthClip>();
    c->name = name;
    c->duration = seconds;
    return c;
}

double rms(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (std::int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size())) / 32768.0;
}

}  // namespace

// Every text of the catalogue, in every language, has a recording the player can hear:
// found by the exact text the labels show, long enough and not near silence.
TEST(Speech, EveryCatalogueTextOfEveryLanguageIsSpoken) {
    for (Idioma idioma : kIdiomas) {
        const std::string carpeta = carpetaDeVoz(idioma);
        Speech::useLanguage(carpeta);
        ASSERT_EQ(Speech::folder(), carpeta) << "no spoken texts for " << carpeta;
        d catalogo;
        catalogo.leeDatosEnglish();
        if (idioma != Idioma::English) leeDatos(catalogo, idioma);
        std::vector<std::string> textos;
        for (int n = 1; n <= 23; ++n) textos.push_back(*d::textoOrNull(n));
        for (const char* nivel : {" 5", " 6", " 7"}) textos.push_back(d::texto13 + nivel);
        for (const std::string& texto : textos) {
            auto c = Speech::clipForTextOrNull(texto);
            ASSERT_TRUE(c) << carpeta << ": \"" << texto << "\" has no recording";
            const auto samples = c->pcm();
            const auto& pcm = *samples;
            const double seconds = double(pcm.size()) / c->sampleRate;
            EXPECT_GE(seconds, 0.15) << carpeta << " " << c->name;
            EXPECT_NEAR(seconds, c->duration, 0.05) << carpeta << " " << c->name << ": index and file disagree";
            EXPECT_GE(rms(pcm), 0.01) << carpeta << " " << c->name << " is near silent";
        }
    }
    d::resetToProgramStart();
}

TEST(Speech, UnknownLanguageFolderLeavesTheGameSilent) {
    Speech::useLanguage("xx");
    EXPECT_EQ(Speech::folder(), "");
    EXPECT_FALSE(Speech::clipForTextOrNull("Tutorial"));
}

// A message is said line after line; a new one cuts it; while anything is said the
// other sounds are ducked, and they come back to full volume afterwards.
TEST(Speech, MessagesQueueCutAndDuck) {
    AudioWorld world;
    Voice musica;
    world.say({clip("voz_a", 0.1), nullptr, clip("voz_b", 0.1)});
    EXPECT_TRUE(world.speaking());
    EXPECT_EQ(world.heard("voz_a"), 1);
    EXPECT_EQ(world.heard("voz_b"), 0);
    EXPECT_EQ(world.duckOf(musica), AudioWorld::kDuck);
    for (int i = 0; i < 5; ++i) world.advance(1.0 / 30);
    EXPECT_EQ(world.heard("voz_b"), 1) << "the second line follows the first";

    world.say({clip("voz_c", 1.0), clip("voz_d", 1.0)});
    world.say({clip("voz_e", 0.1)});
    for (int i = 0; i < 60; ++i) world.advance(1.0 / 30);
    EXPECT_EQ(world.heard("voz_d"), 0) << "a cut message does not go on";
    EXPECT_EQ(world.heard("voz_e"), 1);
    EXPECT_FALSE(world.speaking());
    EXPECT_EQ(world.duckOf(musica), 1.0f);
}
