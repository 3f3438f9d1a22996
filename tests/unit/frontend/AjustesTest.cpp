// The grown-up settings as the game reads them from the store: the value when a key
// is absent, and a hand-edited or damaged value kept within the setting's range.

#include "frontend/Ajustes.h"
#include "platform/app/App.h"
#include "platform/app/Preferences.h"
#include "platform/audio/AudioWorld.h"

#include <gtest/gtest.h>

#include <optional>

using chuchu::Preferences;

// Puts raw integers in an in-memory preference store and checks what ajustes::lee returns, then
// stores choices through ajustes::guarda and checks where they take effect. The language name
// follows a stored choice at once, while the group volumes and the fullscreen flag are checked
// after aplicaSonidoYPantalla. Each round begins with openInMemory, so no value stored by an
// earlier one is read.
TEST(Ajustes, AbsentAndOutOfRangeValuesReadAsTheSettingAllows) {
    struct Case {
        const char* clave;
        std::optional<int> guardado;
        int leido;
    };
    const Case cases[] = {
        {ajustes::kVoz, std::nullopt, 1},          {ajustes::kVoz, 0, 0},
        {ajustes::kVoz, 7, 1},                     {ajustes::kPistas, std::nullopt, 1},
        {ajustes::kPistas, -3, 0},                 {ajustes::kVolumenMusica, std::nullopt, 100},
        {ajustes::kVolumenMusica, 40, 40},         {ajustes::kVolumenMusica, -5, 0},
        {ajustes::kVolumenEfectos, 250, 100},      {ajustes::kIdioma, std::nullopt, 0},
        {ajustes::kIdioma, 12, ajustes::kNumIdiomas}, {ajustes::kPantallaCompleta, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        Preferences::openInMemory();
        // Written straight to the store rather than through guarda, so the raw number is what lee
        // meets: 250 for the effects volume must read as 100, and -5 for the music as 0.
        if (c.guardado) Preferences::setInt(c.clave, *c.guardado);
        EXPECT_EQ(ajustes::lee(c.clave), c.leido) << c.clave << " " << c.guardado.value_or(-999);
    }
}

TEST(Ajustes, TheStoredChoicesReachTheAudioLayerTheWindowAndTheTexts) {
    Preferences::openInMemory();
    chuchu::App::setLanguageOverride("German");
    EXPECT_EQ(ajustes::nombreIdioma(), "German");  // as the system
    ajustes::guarda(ajustes::kIdioma, 11);
    EXPECT_EQ(ajustes::nombreIdioma(), "Indonesian");
    ajustes::guarda(ajustes::kVolumenMusica, 30);
    ajustes::guarda(ajustes::kVolumenEfectos, 0);
    ajustes::guarda(ajustes::kPantallaCompleta, 1);
    ajustes::aplicaSonidoYPantalla();
    EXPECT_FLOAT_EQ(chuchu::AudioWorld::groupGain("music"), 0.3f);
    EXPECT_FLOAT_EQ(chuchu::AudioWorld::groupGain("effects"), 0.0f);
    EXPECT_TRUE(chuchu::App::fullscreen());
    // One save for each of the four guarda calls; applying them must add none.
    EXPECT_EQ(Preferences::saveCount(), 4);

    Preferences::openInMemory();
    // With nothing stored, applying must bring the music gain back from 0.3 to 1.0 and leave
    // fullscreen.
    ajustes::aplicaSonidoYPantalla();
    EXPECT_FLOAT_EQ(chuchu::AudioWorld::groupGain("music"), 1.0f);
    EXPECT_FALSE(chuchu::App::fullscreen());
    chuchu::App::clearLanguageOverride();
}
