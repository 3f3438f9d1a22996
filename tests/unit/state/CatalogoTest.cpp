// The message catalogue: every loader fills the 23 slots of its language and only them.
#include "state/d.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs each text loader of d through a table of member pointers and checks the slots it writes.
// The loaders are called on a d object, but the texts are static members, read either directly or
// by number through textoOrNull. One load is therefore visible everywhere and stays there until
// another loader or resetToProgramStart replaces it, so tests that need empty slots must reset
// first.
struct Idioma {
    const char* nombre;
    void (d::*carga)();
};
const Idioma kIdiomas[] = {
    {"Spanish", &d::leeDatosSpanish},       {"English", &d::leeDatosEnglish},
    {"Italian", &d::leeDatosItaliano},      {"ChineseSimplified", &d::leeDatosChinoSimplificado},
    {"ChineseTraditional", &d::leeDatosChinoTradicional}, {"Russian", &d::leeDatosRuso},
    {"Portuguese", &d::leeDatosPortugues},  {"French", &d::leeDatosFrances},
    {"German", &d::leeDatosAleman},         {"Japanese", &d::leeDatosJapones},
    {"Indonesian", &d::leeDatosIndonesio},
};

TEST(Catalogo, EveryLoaderFillsSlots1To23AndLeaves24And25Empty) {
    d catalogo;
    for (const Idioma& idioma : kIdiomas) {
        SCOPED_TRACE(idioma.nombre);
        // Each language starts from the program-start state. Without this, texts left by the
        // previous loader would pass the non-empty check for a slot the current loader skips.
        d::resetToProgramStart();
        *d::textoOrNull(24) = "untouched";
        (catalogo.*idioma.carga)();
        for (int n = 1; n <= 23; ++n) EXPECT_FALSE(d::textoOrNull(n)->empty()) << "texto" << n;
        // The marker was written before the load, so this also catches a loader that assigns an
        // empty string to slot 24.
        EXPECT_EQ(*d::textoOrNull(24), "untouched");
        EXPECT_TRUE(d::texto25.empty());
    }
}

TEST(Catalogo, ALaterLoaderOverwritesEverySlotOfTheFallback) {
    d catalogo;
    d::resetToProgramStart();
    catalogo.leeDatosEnglish();
    // No reset comes between the two loads: a slot the Russian loader skipped would still show its
    // English text.
    catalogo.leeDatosRuso();
    EXPECT_EQ(d::texto13, "Уровень");
    EXPECT_EQ(d::texto04, "Очень хорошо!");
    EXPECT_EQ(d::texto05, "Уровень пройден");
    // Slots that read the same in both languages are the only ones that may match.
    catalogo.leeDatosEnglish();
    catalogo.leeDatosSpanish();
    EXPECT_EQ(d::texto01, "Tutorial");
    // This is the slot that proves the Spanish load took effect, since "Tutorial" and "Error" may
    // read the same in English.
    EXPECT_EQ(d::texto02, "cargando");
    EXPECT_EQ(d::texto14, "Error");
}

TEST(Catalogo, TextsKeepTheirAccentsLineBreaksAndSpaces) {
    d catalogo;
    struct Caso {
        void (d::*carga)();
        // Points at the static slot itself, so it is read after the load and shows whatever that
        // case's loader wrote.
        const std::string* slot;
        const char* texto;
    };
    const Caso casos[] = {
        {&d::leeDatosEnglish, &d::texto22, "Support us \n Give us 5 stars"},
        {&d::leeDatosEnglish, &d::texto09, "Do not collide with the stops of the tracks"},
        {&d::leeDatosEnglish, &d::texto20, "DO YOU LIKE THIS GAME?"},
        {&d::leeDatosSpanish, &d::texto22, "Apóyanos \nDanos 5 estrellas"},
        {&d::leeDatosSpanish, &d::texto04, "¡Muy bien!"},
        {&d::leeDatosJapones, &d::texto22, "サポートしてください \n 5つ星を与えてください"},
        {&d::leeDatosJapones, &d::texto04, "とても良い！"},
        {&d::leeDatosFrances, &d::texto12, "Engagez les wagons dans l'ordre indiqué"},
        {&d::leeDatosAleman, &d::texto07, "Mit dieser Taste können Sie die Richtung der Lok ändern."},
        {&d::leeDatosChinoTradicional, &d::texto02, "正在加載"},
        {&d::leeDatosChinoSimplificado, &d::texto02, "正在加载"},
        {&d::leeDatosPortugues, &d::texto20, "VOCÊ GOSTA DESTE JOGO?"},
        {&d::leeDatosItaliano, &d::texto18, "Hai agganciato il carro ad altissima velocità"},
        {&d::leeDatosIndonesio, &d::texto22, "Dukung kami \n Berikan kami 5 bintang"},
    };
    for (const Caso& c : casos) {
        (catalogo.*c.carga)();
        // Compares the contents exactly, so the space before a line break counts as much as an
        // accent.
        EXPECT_EQ(*c.slot, c.texto);
    }
}

// Numbers 1 to 25 give the address of the real slot, so writing through it changes the catalogue.
// The neighbours 0 and 26 give null and must not be dereferenced.
TEST(Catalogo, SlotsByNumber) {
    EXPECT_EQ(d::textoOrNull(1), &d::texto01);
    EXPECT_EQ(d::textoOrNull(25), &d::texto25);
    EXPECT_EQ(d::textoOrNull(0), nullptr);
    EXPECT_EQ(d::textoOrNull(26), nullptr);
}

}  // namespace
