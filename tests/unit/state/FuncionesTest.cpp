// The level flow: starting and leaving a level, the outcome panels, unlocking the
// next level and the composition checks.
#include "platform/anim/Animation.h"
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/app/Preferences.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "state/d.h"
#include "state/funciones.h"
#include "state/g.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {

// Drives the funciones component of a loaded level scene and reads back what it leaves behind:
// panel texts, active objects, the current clip, the requested scene and the saved progress. Input
// goes in through the static fields of g and d, where each test sets the level, the phase and the
// outcome code before calling a method directly. No frame is run by the tests, so a requested
// scene stays pending and the level scene remains in place. SetUp resets the statics and the
// preferences before it loads the scene, which keeps the tests independent of each other.
class Funciones : public ::testing::Test {
protected:
    Engine engine;

    void SetUp() override {
        g::resetToProgramStart();
        d::resetToProgramStart();
        Preferences::openInMemory();
        ModuleRegistry::install(engine, {"anim", "ui"});
        cargaEscena();
        // What a level set-up leaves: the locomotive alone in the train.
        g::trenes[0] = "w00";
    }
    // Also used in the middle of a test to get an untouched panel. The two references in g point
    // into the scene, so they have to be set again after every load.
    void cargaEscena() {
        engine.adoptScene(SceneLoader::loadFile(CHUCHU_TEST_DIR "/fixtures/state/nivel.json", "escena02"));
        g::guibotones = &obj("Botones");
        g::mensajeayuda = &obj("mensajeAyuda");
    }
    GameObject& obj(const char* name) { return engine.scene().find(name); }
    funciones& flujo() { return obj("SCRIPTS").component<funciones>(); }
    std::string texto(const char* label) { return obj(label).component<UiText>().getText(); }
    std::string panel() { return obj("baseMensajesIni").component<Animation>().currentClip(); }
    // Reads the request only; an empty text means that no scene was asked for.
    std::string escenaPedida() { return engine.pendingScene(); }
};

TEST_F(Funciones, StartSlidesThePanelInAndMasksTheWholeCanvas) {
    // The test calls nothing itself: loading the scene in SetUp has already started the entry
    // clip.
    EXPECT_EQ(panel(), "baseMensajesEntrada");
    const Vec2 size = obj("mascaraMenu").component<UiElement>().getSize();
    EXPECT_GT(size.x, 1000);
    EXPECT_GT(size.y, 500);
}

// One control serves every phase: with juego 0 it starts the level, with 1 it does nothing, and
// with 9 it leaves the level. The reset in SetUp supplies the 0 for the first call.
TEST_F(Funciones, StartFinishControlStartsAWaitingLevelAndIgnoresARunningOne) {
    d::nivel = 3;
    flujo().empiezaFinalizaJuego();
    EXPECT_EQ(g::juego, 1);
    EXPECT_FALSE(obj("mascaraMenu").activeSelf());
    EXPECT_TRUE(obj("Botones").activeSelf());
    EXPECT_TRUE(obj("mensajeAyuda").activeSelf());  // help bubble of levels 1 to 4
    EXPECT_EQ(panel(), "baseMensajesSalida");

    flujo().empiezaFinalizaJuego();  // running: nothing happens
    EXPECT_EQ(g::juego, 1);
    EXPECT_EQ(escenaPedida(), "");
}

TEST_F(Funciones, LaterLevelsDoNotShowTheHelpBubble) {
    d::nivel = 5;
    flujo().empiezaFinalizaJuego();
    EXPECT_EQ(g::juego, 1);
    EXPECT_FALSE(obj("mensajeAyuda").activeSelf());
}

// Levels 1, 3 and 5 lead to the menu. Levels 2, 4, 6 and 7 lead to the prompt only while rateit is
// 0, and going there sets it to 9. Leaving level 4 with 0 requests "zrate" and stores 9; leaving
// level 2 afterwards with 9 requests "menu" and keeps the 9.
TEST_F(Funciones, LeavingAFinishedLevelGoesToTheMenuOrOncePerRunToTheRatingPrompt) {
    struct Caso {
        int nivel;
        int rateit;
        const char* escena;
        int rateitDespues;
    };
    const Caso casos[] = {
        {1, 0, "menu", 0},  {3, 0, "menu", 0},  {5, 0, "menu", 0},  {5, 1, "menu", 1},
        {2, 0, "zrate", 9}, {4, 0, "zrate", 9}, {6, 0, "zrate", 9}, {7, 0, "zrate", 9},
        {2, 9, "menu", 9},  {4, 1, "menu", 1},  {6, 9, "menu", 9},  {7, 1, "menu", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("level " + std::to_string(c.nivel) + " rateit " + std::to_string(c.rateit));
        // Clears the request of the previous case, which would otherwise pass for this one's when
        // both expect the same scene.
        engine.requestScene("");
        d::nivel = c.nivel;
        d::rateit = c.rateit;
        g::juego = 9;
        flujo().empiezaFinalizaJuego();
        EXPECT_EQ(escenaPedida(), c.escena);
        EXPECT_EQ(d::rateit, c.rateitDespues);
    }
}

TEST_F(Funciones, OutcomePanelsInEnglishAndSpanish) {
    struct Caso {
        // Codes 1 to 4 are the ways to lose and 99 is a pass.
        int miError;
        const char* en[3];
        const char* es[3];
    };
    const Caso casos[] = {
        {1, {"Error", "You have not completed the mission", "The train has hit a track stop"},
         {"Error", "No has completado la misión", "El tren ha chocado con un tope de via"}},
        {2, {"Error", "You have not completed the mission", "You have burned all the coal"},
         {"Error", "No has completado la misión", "Has consumido todo el carbón"}},
        {3, {"Error", "You have not completed the mission", "You have hooked the wagon at very high speed"},
         {"Error", "No has completado la misión", "Has enganchado el vagón a velocidad muy alta"}},
        {4, {"Error", "You have not completed the mission", "The wagons are not in the correct order"},
         {"Error", "No has completado la misión", "Los vagones no están en el orden correcto"}},
        {99, {"Very good!", " ", "Level completed"}, {"¡Muy bien!", " ", "Nivel superado"}},
        // Any other code leaves the level's task on the panel.
        {7, {"Level 5", "Move the locomotive to the destination", "Engage the wagons in the order indicated"},
         {"Level 5", "Move the locomotive to the destination", "Engage the wagons in the order indicated"}},
    };
    // Needed only to call the loaders; the texts land in static slots, where mensajesError finds
    // them.
    d catalogo;
    for (bool espanol : {false, true}) {
        if (espanol)
            catalogo.leeDatosSpanish();
        else
            catalogo.leeDatosEnglish();
        for (const Caso& c : casos) {
            SCOPED_TRACE((espanol ? "es " : "en ") + std::to_string(c.miError));
            // Without the reload, code 7 would find "Very good!" left by the case for 99 instead
            // of the level's task.
            cargaEscena();  // a fresh panel showing the level's task
            d::nivel = 5;
            // Kept above the level played, so that the pass with code 99 does not unlock anything
            // here.
            d::nivelMax = 7;
            g::juego = 9;
            g::miError = c.miError;
            flujo().mensajesError();
            const char* const* esperado = espanol ? c.es : c.en;
            EXPECT_EQ(texto("mensaje1I"), esperado[0]);
            EXPECT_EQ(texto("mensaje2I"), esperado[1]);
            EXPECT_EQ(texto("mensaje3I"), esperado[2]);
            // Coupling too fast is the one outcome that changes the picture; the other codes show
            // the level's own.
            EXPECT_EQ(obj("panelInfo").component<UiImage>().getPicture(), c.miError == 3 ? "tvelo" : "tuto5");
            EXPECT_EQ(panel(), "baseMensajesEntrada");
        }
    }
}

TEST_F(Funciones, PassingTheHighestOpenLevelUnlocksAndSavesTheNext) {
    // A pass unlocks only from the highest open level: 5 of 5 gives 6, while 3 of 5 stays at 5.
    // The larger value wins against a saved one: 2 of 2 would give 3, but with 6 already stored
    // the result is 6.
    struct Caso {
        int nivel, nivelMax, despues;
        int otraCopia = 0;  // the level another copy of the game has already saved, 0: none
    };
    // A copy started earlier never takes back the other copy's progress, and shows it.
    const Caso casos[] = {{5, 5, 6}, {7, 7, 8}, {3, 5, 5}, {1, 1, 2}, {2, 2, 6, 6}};
    for (const Caso& c : casos) {
        SCOPED_TRACE("level " + std::to_string(c.nivel) + " of " + std::to_string(c.nivelMax));
        // A new store for each case, so that neither the key nor the save count carries over.
        Preferences::openInMemory();
        if (c.otraCopia) Preferences::setInt("nivelMax", c.otraCopia);
        // Loading the scene left the entry clip current. Playing the exit clip first makes the
        // last check prove that mensajesError started the entry clip again.
        obj("baseMensajesIni").component<Animation>().play("baseMensajesSalida");
        d::nivel = c.nivel;
        d::nivelMax = c.nivelMax;
        g::miError = 99;
        flujo().mensajesError();
        EXPECT_EQ(d::nivelMax, c.despues);
        const bool abre = c.despues != c.nivelMax;
        // The key may exist for two reasons: this pass wrote it, or the other copy's value was put
        // there beforehand.
        EXPECT_EQ(Preferences::hasKey("nivelMax"), abre || c.otraCopia);
        // Setting the other copy's value above does not count as a save, so the count covers
        // mensajesError alone.
        EXPECT_EQ(Preferences::saveCount(), abre ? 1 : 0);
        if (abre) {
            EXPECT_EQ(Preferences::getInt("nivelMax"), c.despues);
        }
        EXPECT_EQ(panel(), "baseMensajesEntrada");
    }
}

TEST_F(Funciones, ALostLevelUnlocksNothing) {
    d::nivel = 5;
    // Level and highest open level are equal, the one situation in which a pass would unlock, so
    // only the outcome code holds it back.
    d::nivelMax = 5;
    for (int codigo : {1, 2, 3, 4}) {
        g::miError = codigo;
        flujo().mensajesError();
    }
    EXPECT_EQ(d::nivelMax, 5);
    EXPECT_EQ(Preferences::saveCount(), 0);
}

TEST_F(Funciones, CompositionChecks) {
    using Tren = g::ListaTrenes;
    struct Caso {
        // Chooses the method under test: controlConvoys1 knows the levels up to 4, controlConvoys2
        // the levels 5 to 7.
        bool tutorial;
        int nivel;
        // Entries not given are empty strings, which is what the check of entry 3 on level 4
        // relies on.
        Tren tren;
        bool correcto;
    };
    const Caso casos[] = {
        {true, 1, {"w01", "w00"}, true},  // level 1 has no check
        {true, 2, {"w00", "w01"}, true},
        {true, 2, {"w00", "w01", "w02"}, true},  // only entries 0 and 1 count
        {true, 2, {"w01", "w00"}, false},
        {true, 3, {"w01", "w00"}, true},
        {true, 4, {"w02", "w01", "w00"}, true},
        {true, 4, {"w02", "w01", "w00", "w03"}, false},  // entry 3 must be empty
        {true, 5, {"w02", "w00", "w01"}, false},          // outside the tutorial's range
        {false, 5, {"w02", "w00", "w01"}, true},
        {false, 5, {"w02", "w00", "w01", "w03"}, true},
        {false, 5, {"w00", "w02", "w01"}, false},
        {false, 6, {"w03", "w02", "w00", "w01"}, true},
        {false, 6, {"w03", "w02", "w01", "w00"}, false},
        {false, 7, {"w00", "w01", "w02", "w03"}, true},
        {false, 7, {"W00", "w01", "w02", "w03"}, false},  // names are case-sensitive
        {false, 4, {"w02", "w01", "w00"}, false},          // outside the range of levels 5 to 7
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tutorial ? "convoys1" : "convoys2") + " level " + std::to_string(c.nivel));
        d::nivel = c.nivel;
        g::trenes = c.tren;
        // Starts from a pass, because the checks only ever turn it into a failure and leave a
        // correct train's code alone.
        g::miError = 99;
        if (c.tutorial)
            flujo().controlConvoys1();
        else
            flujo().controlConvoys2();
        // On level 5 the train w02, w00, w01 keeps 99, with or without w03 behind it, while w00,
        // w02, w01 becomes 4. A level outside the method's range also ends in 4, even with a train
        // that is right for that level elsewhere.
        EXPECT_EQ(g::miError, c.correcto ? 99 : 4);
    }
}

}  // namespace
