// The shared state: program-start values, what play scripts read, and scene
// objects that outlive their scene.
#include "platform/app/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/script/ScriptHooks.h"
#include "state/d.h"
#include "state/g.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {

// Checks the static state of g and d from two sides: as named fields read through ScriptHooks, and
// as references to scene objects held in g. The helper looks a field up by name and returns its
// shown form, in which strings carry quotes and numbers do not. An unknown name fails the test but
// returns an empty text, so the remaining checks still run. The state outlives a test, hence the
// resets at the start of each.
std::string campo(const char* nombre) {
    const ScriptHooks::Field* f = ScriptHooks::fieldOrNull(nombre);
    EXPECT_NE(f, nullptr) << nombre;
    return f ? (*f)().show() : "";
}

TEST(EstadoCompartido, PlayScriptsReadTheFieldsAndTheTrainAsItsCars) {
    g::resetToProgramStart();
    d::resetToProgramStart();
    EXPECT_EQ(campo("g.trenes"), "\"\"");
    g::trenes = {"w00", "w01"};
    // iTrenes is the index of the last car, not the number of cars: 1 goes with two cars.
    g::iTrenes = 1;
    g::juego = 9;
    g::miError = 99;
    g::potencia = 2.5f;
    g::cambioEje = "z";
    d::nivelMax = 8;
    d::texto04 = "Very good!";
    // The unused entries of the list add no trailing commas.
    EXPECT_EQ(campo("g.trenes"), "\"w00,w01\"");
    EXPECT_EQ(campo("g.juego"), "9");
    EXPECT_EQ(campo("g.miError"), "99");
    EXPECT_EQ(campo("g.potencia"), "2.5");
    EXPECT_EQ(campo("g.cambioEje"), "\"z\"");
    EXPECT_EQ(campo("d.nivelMax"), "8");
    EXPECT_EQ(campo("d.texto04"), "\"Very good!\"");
    EXPECT_EQ(campo("g.piloto"), "\"\"");

    // The second reset has to undo real values, which the first one could not show.
    g::resetToProgramStart();
    d::resetToProgramStart();
    EXPECT_EQ(campo("g.juego"), "0");
    EXPECT_EQ(campo("d.nivelMax"), "0");
    for (const std::string& s : g::trenes) EXPECT_TRUE(s.empty());
}

TEST(EstadoCompartido, CreatingGRenewsTheTrainListAndFindsTheSwitchButtons) {
    g::resetToProgramStart();
    g::trenes = {"w00", "w01", "w02"};
    Engine engine;
    engine.adoptScene(SceneLoader::loadText(R"({"objects": [
        {"name": "GAME", "components": [{"type": "g"}]},
        {"name": "GUIderecha"}, {"name": "GUIizquierda"}]})", "g.json", "escena02"));
    // Nothing here clears the list by hand: adopting a scene that holds a g component does it, so
    // cars from an earlier level do not carry over.
    for (const std::string& s : g::trenes) EXPECT_TRUE(s.empty());
    // Stops the test on a missing button, because the next line dereferences the reference.
    ASSERT_TRUE(g::guiderecha);
    EXPECT_EQ(g::guiderecha->name(), "GUIderecha");
    EXPECT_EQ(g::guiizquierda.nameOrEmpty(), "GUIizquierda");

    // The next scene replaces the buttons' scene: the old references read as gone.
    engine.adoptScene(SceneLoader::loadText(R"({"objects": [{"name": "otra"}]})", "o.json", "menu"));
    EXPECT_FALSE(g::guiderecha);
    EXPECT_EQ(g::guiderecha.getOrNull(), nullptr);
    g::guiderecha.setActive(false);  // harmless on a gone object
}

}  // namespace
