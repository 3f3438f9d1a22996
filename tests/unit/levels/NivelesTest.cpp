// The level set-ups: the state each level starts from, in both level scenes.

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "state/d.h"
#include "state/g.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using namespace chuchu;

namespace {

// Returns the whole file as text. A file that cannot be opened gives an empty string and no error
// here; the trouble then shows when the text is parsed.
std::string leeFixture(const std::string& nombre) {
    std::ifstream in(std::string(CHUCHU_TEST_DIR) + "/fixtures/levels/" + nombre);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fixture with one object's active flag changed.
std::string conActivo(const std::string& texto, const std::string& nombre, bool activo) {
    nlohmann::json escena = nlohmann::json::parse(texto);
    // A std::function because the visit calls itself for nested children, which a lambda held in a
    // plain auto variable cannot do by its own name.
    std::function<void(nlohmann::json&)> visita = [&](nlohmann::json& objetos) {
        for (nlohmann::json& o : objetos) {
            // Every object of that name is changed, at whatever depth, and the visit still goes on
            // below it. An object without a name reads as an empty one, and a name found nowhere
            // leaves the scene as it was.
            if (o.value("name", "") == nombre) o["active"] = activo;
            if (o.contains("children")) visita(o["children"]);
        }
    };
    visita(escena["objects"]);
    return escena.dump();
}

// Replaces each occurrence and goes on searching behind the inserted text, so a replacement that
// contains the searched text is not replaced again. The searched text must not be empty: it would
// match at every position and the loop would not end.
std::string reemplaza(std::string texto, const std::string& de, const std::string& a) {
    for (std::size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + a.size()))
        texto.replace(p, de.size(), a);
    return texto;
}

enum class Idioma { ingles, frances };

// The loaders fill texts shared by the whole program, so they outlast the local object. French
// goes over the English base, which therefore has to be loaded first.
void cargaCatalogo(Idioma idioma) {
    d catalogo;
    catalogo.leeDatosEnglish();
    if (idioma == Idioma::frances) catalogo.leeDatosFrances();
}

// One level scene, built for level `nivel` as the menu would have chosen it.
class Escena {
public:
    // The level is chosen before the scene is loaded and adopted, because the set-up reads
    // d::nivel while the scene comes up. When the constructor returns, the set-up has run, no
    // frame has passed, and removed objects can still be found until terminaPaso().
    Escena(const std::string& textoEscena, int nivel) {
        ModuleRegistry::install(engine, {"physics"});
        d::nivel = nivel;
        engine.adoptScene(SceneLoader::loadText(textoEscena, "fixture.json", "escena"));
    }
    GameObject& obj(const std::string& nombre) { return engine.scene().find(nombre); }
    // For the checks after terminaPaso(), where finding nothing can be the expected result.
    GameObject* objOrNull(const std::string& nombre) { return engine.scene().findOrNull(nombre); }
    std::string texto(const std::string& nombre) { return obj(nombre).component<UiText>().getText(); }
    std::string imagen(const std::string& nombre) { return obj(nombre).component<UiImage>().getPicture(); }
    RigidBody& cuerpo(const std::string& nombre) { return obj(nombre).component<RigidBody>(); }
    // Removals are deferred to the end of the step.
    void terminaPaso() { engine.scene().flushDestroyed(); }

    Engine engine;
};

void esperaVec(const Vec3& real, const Vec3& esperado, const std::string& que) {
    EXPECT_FLOAT_EQ(real.x, esperado.x) << que;
    EXPECT_FLOAT_EQ(real.y, esperado.y) << que;
    EXPECT_FLOAT_EQ(real.z, esperado.z) << que;
}

// Compares plain degrees without wrapping, so 270 and -90 would count as different. The tolerance
// is a thousandth of a degree.
void esperaYaw(GameObject& coche, float yaw) {
    EXPECT_NEAR(coche.eulerAngles().y, yaw, 1e-3) << coche.name();
}

// Fills the list from the front and leaves the remaining places at their empty value. Comparing it
// with g::trenes therefore also proves that no car of an earlier train is left behind the expected
// ones.
g::ListaTrenes lista(std::initializer_list<const char*> coches) {
    g::ListaTrenes t{};
    std::size_t i = 0;
    for (const char* c : coches) t[i++] = c;
    return t;
}

// Both groups of program-wide state go back to their start before each test, and the English texts
// are loaded for the set-ups to copy. A loop inside one test gets no such reset between its
// passes.
class NivelesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g::resetToProgramStart();
        d::resetToProgramStart();
        cargaCatalogo(Idioma::ingles);
    }
};

// What one tutorial level should look like once set up. The bubble is expected at the position of
// `ancla` plus `desplazamiento`, scaled by `espejo`; `espejoEnTexto` says whether the label
// carries the same mirror or stays at its (0.5, 0.5, 1) scale.
struct CasoTutorial {
    int nivel;
    float velMax, potMax;
    int incremento;
    float limX, limAtras;
    g::ListaTrenes tren;
    std::map<std::string, Vec3> coches;
    std::vector<std::string> retirados;
    std::vector<std::string> senalesApagadas;
    std::string ancla;
    Vec2 desplazamiento;
    Vec3 espejo;
    bool espejoEnTexto;
    std::string ayuda, objetivo, composicion;
};

// Power and step grow together so that full power stays 50 steps away: 10000 / 200 in level 1,
// 13000 / 260 in level 4. The signals listed as dark belong to stops the level keeps; those in
// `retirados` go altogether. Level 4 is the one row that starts with a wagon hooked, w03 behind
// the locomotive.
const std::vector<CasoTutorial> kTutorial = {
    {1, 4, 10000, 200, 3, -6, lista({"w00"}),
     {{"w00", {-167, 0.87f, -14.7f}}},
     {"w01", "w02", "w03", "tope201"},
     {"tope101/boing1", "tope202/boing2", "tope203/boing2"},
     "GUIpotenciaMas", {-100, 70}, {1, 1, 1}, false,
     "Use these arrows to control the speed of the locomotive", "Do not collide with the stops of the tracks", "L"},
    {2, 5, 11000, 220, 3.5f, -6, lista({"w00"}),
     {{"w00", {-56, 0.87f, 0.15f}}, {"w01", {-173, 0.87f, -14.7f}}},
     {"w02", "w03", "tope203"},
     {"tope101/boing1", "tope201/boing2", "tope202/boing2"},
     "GUIsentido", {100, -70}, {-1, 1, 1}, true,
     "Use this button to change the direction of the locomotive", "Before, hook the wagon number 1", "1-L"},
    {3, 6, 12000, 240, 3.5f, -6, lista({"w00"}),
     {{"w00", {-130, 0.87f, -14.7f}}, {"w01", {22, 0.87f, -4.77f}}},
     {"w02", "w03", "tope203"},
     {"tope101/boing1", "tope201/boing2", "tope202/boing2"},
     "GUIderecha", {90, 60}, {-1, 1, 1}, true,
     "Use these buttons to change track", "Before, hook the wagon number 1", "L-1"},
    {4, 7, 13000, 260, 3.5f, -10, lista({"w00", "w03"}),
     {{"w00", {-142, 0.87f, -14.7f}}, {"w01", {1.63f, 0.87f, 0.04f}}, {"w02", {10, 0.87f, -4.77f}},
      {"w03", {-147.9f, 0.87f, -14.6f}}},
     {"tope203"},
     {"tope101/boing1", "tope201/boing2", "tope202/boing2"},
     "GUIdesengancheT", {130, -60}, {-1, -1, 1}, true,
     "Use these buttons to unhook the wagons", "Engage the wagons in the order indicated", "L-1-2"},
};

}  // namespace

TEST_F(NivelesTest, TutorialLevelsStartFromTheirRecords) {
    // The text is read once and each level builds a new engine from it. The state in g is not
    // reset between passes, so from level 2 on the set-up also has to clear what the level before
    // it left.
    const std::string fixture = leeFixture("escena01.json");
    for (const CasoTutorial& c : kTutorial) {
        SCOPED_TRACE("level " + std::to_string(c.nivel));
        Escena e(fixture, c.nivel);

        EXPECT_EQ(g::trenes, c.tren);
        // The index of the last car in the train, not the number of cars: w00 alone gives 0, w00
        // with w03 gives 1.
        EXPECT_EQ(g::iTrenes, c.nivel == 4 ? 1 : 0);
        EXPECT_EQ(g::direccion, 1);
        EXPECT_EQ(g::piloto.getOrNull(), &e.obj("w00/pilotoF"));
        EXPECT_EQ(g::juego, 0);
        EXPECT_EQ(g::crono, 0);
        EXPECT_FLOAT_EQ(g::moveSpeedMax, c.velMax);
        EXPECT_FLOAT_EQ(g::potMax, c.potMax);
        EXPECT_EQ(g::incremento, c.incremento);
        EXPECT_EQ(g::potMax / g::incremento, 50);
        EXPECT_FLOAT_EQ(g::camaraLimX, c.limX);
        EXPECT_FLOAT_EQ(g::camaraLimInf, 1.5f);
        EXPECT_FLOAT_EQ(g::camaraLimAtras, c.limAtras);
        EXPECT_FLOAT_EQ(g::camaraLimAlante, 6);
        // The pivot starts on the camera limits themselves: level 1 puts it at (3, 1.5, -6), level
        // 4 at (3.5, 1.5, -10).
        esperaVec(e.obj("pivotCamara").localPosition(), Vec3(c.limX, 1.5f, c.limAtras), "pivot");
        EXPECT_TRUE(e.cuerpo("w00").isKinematic());

        for (const auto& [coche, pos] : c.coches) {
            esperaVec(e.obj(coche).localPosition(), pos, coche);
            esperaYaw(e.obj(coche), 90);
        }
        // Level 1 has no w01 to look at, since its row removes it. In the others, turning the
        // wagon to 90 must not flatten the tilt it has in the scene.
        if (c.coches.count("w01")) {
            EXPECT_NEAR(e.obj("w01").eulerAngles().x, 10, 1e-3);  // pitch kept
        }
        // With a wagon hooked from the start, the 200 sits on w03, the last car, and the
        // locomotive drops to 1.
        if (c.nivel == 4) {
            EXPECT_FLOAT_EQ(e.cuerpo("w00").getMass(), 1);
            EXPECT_FLOAT_EQ(e.cuerpo("w03").getMass(), 200);
        } else {
            EXPECT_FLOAT_EQ(e.cuerpo("w00").getMass(), 200);  // the scene's own
        }
        // Only the drawing is switched off; the signal object itself stays in the scene.
        for (const std::string& senal : c.senalesApagadas) EXPECT_FALSE(e.obj(senal).rendererEnabled()) << senal;
        e.terminaPaso();
        for (const std::string& r : c.retirados) EXPECT_EQ(e.objOrNull(r), nullptr) << r;

        // Only level 3 leaves the switch buttons up, for its help bubble to point at.
        EXPECT_EQ(e.obj("GUIderecha").activeSelf(), c.nivel == 3);
        EXPECT_EQ(e.obj("GUIizquierda").activeSelf(), c.nivel == 3);

        GameObject& burbuja = e.obj("mensajeAyuda");
        // The bubble is registered in g although it starts hidden, so code that shows it later can
        // reach it without a search.
        EXPECT_EQ(g::mensajeayuda.getOrNull(), &burbuja);
        EXPECT_FALSE(burbuja.activeSelf());
        // Measured from the anchor button wherever the scene puts it: level 1 expects the bubble
        // 100 less in x and 70 more in y than GUIpotenciaMas.
        const Vec3 ancla = e.obj(c.ancla).localPosition();
        esperaVec(burbuja.localPosition(), ancla + Vec3(c.desplazamiento, 0), "bubble");
        esperaVec(burbuja.localScale(), c.espejo, "bubble mirror");
        esperaVec(e.obj("txtAyuda").localScale(), c.espejoEnTexto ? c.espejo : Vec3(0.5f, 0.5f, 1), "label mirror");
        EXPECT_EQ(e.texto("txtAyuda"), c.ayuda);

        EXPECT_EQ(e.imagen("panelInfo"), "tuto" + std::to_string(c.nivel));
        EXPECT_EQ(e.texto("mensaje1I"), "Tutorial");
        EXPECT_EQ(e.texto("mensaje2I"), "Move the locomotive to the destination");
        EXPECT_EQ(e.texto("mensaje3I"), c.objetivo);
        EXPECT_EQ(e.texto("textEnganches"), c.composicion);
    }
}

TEST_F(NivelesTest, DirectionButtonHiddenInLevelOneShownInTwoLeftInThreeAndFour) {
    // Both variants set the flag outright, so the result does not hang on the value the fixture
    // happens to have.
    const std::string visible = conActivo(leeFixture("escena01.json"), "GUIsentido", true);
    const std::string oculto = conActivo(visible, "GUIsentido", false);
    for (int nivel = 1; nivel <= 4; ++nivel)
        for (bool alEmpezar : {true, false}) {
            Escena e(alEmpezar ? visible : oculto, nivel);
            // Level 1 forces the button off and level 2 forces it on. Levels 3 and 4 leave it
            // alone, so each has to come out as it went in, shown or hidden.
            const bool esperado = nivel == 1 ? false : nivel == 2 ? true : alEmpezar;
            EXPECT_EQ(e.obj("GUIsentido").activeSelf(), esperado) << "level " << nivel << ", shown before " << alEmpezar;
        }
}

TEST_F(NivelesTest, PanelAndHelpFollowThePlayersLanguage) {
    cargaCatalogo(Idioma::frances);
    {
        // The inner block ends this scene and its engine before the level 6 scene is built.
        Escena e(leeFixture("escena01.json"), 1);
        EXPECT_EQ(e.texto("mensaje1I"), "Tutoriel");
        EXPECT_EQ(e.texto("mensaje2I"), "Déplacer la locomotive vers la destination");
        EXPECT_EQ(e.texto("mensaje3I"), "Ne pas entrer en collision avec les arrêts des pistes");
        EXPECT_EQ(e.texto("txtAyuda"), "Utilisez ces flèches pour contrôler la vitesse de la locomotive");
        EXPECT_EQ(e.texto("textEnganches"), "L");  // the composition is never translated
    }
    Escena e(leeFixture("escena02.json"), 6);
    EXPECT_EQ(e.texto("mensaje1I"), "Niveau 6");
    EXPECT_EQ(e.texto("mensaje3I"), "Engagez les wagons dans l'ordre indiqué");
    EXPECT_EQ(e.texto("textEnganches"), "1-L-2-3");
}

TEST_F(NivelesTest, WhateverThePreviousLevelLeftTheTrainStartsAfresh) {
    // Each value here differs from what a fresh level 2 expects, so one the set-up forgot to write
    // would show. The three-car list also checks that places behind the locomotive are emptied.
    g::trenes = lista({"w01", "w00", "w02"});
    g::iTrenes = 2;
    g::direccion = -1;
    g::juego = 9;
    g::miError = 4;
    g::potencia = 5000;
    g::moveSpeed = 3;
    g::crono = -0.5f;
    g::dragFrontal = 3;
    g::aceleracion = g::frenada = g::saltoColision = g::verBoing = g::engancheF = g::engancheT = true;
    g::retardo = 1.2f;
    g::camaraX = 1;

    Escena e(leeFixture("escena01.json"), 2);
    EXPECT_EQ(g::trenes, lista({"w00"}));
    EXPECT_EQ(g::iTrenes, 0);
    EXPECT_EQ(g::direccion, 1);
    EXPECT_EQ(g::piloto.getOrNull(), &e.obj("w00/pilotoF"));
    EXPECT_EQ(g::juego, 0);
    EXPECT_EQ(g::miError, 0);
    EXPECT_EQ(g::moveSpeed, 0);
    EXPECT_EQ(g::crono, 0);
    EXPECT_FLOAT_EQ(g::dragFrontal, 0.2f);
    // One check for six flags: it fails if a single one is still set, but does not say which.
    EXPECT_FALSE(g::aceleracion || g::frenada || g::saltoColision || g::verBoing || g::engancheF || g::engancheT);
    // What belongs to the controller and the uncoupling pause is theirs to set; the
    // power is dropped when a level is left (a verdict, or the menu button).
    EXPECT_FLOAT_EQ(g::potencia, 5000);
    EXPECT_FLOAT_EQ(g::retardo, 1.2f);
    EXPECT_EQ(g::camaraX, 1);
}

TEST_F(NivelesTest, SecondSceneLevelsStartFromTheirRecords) {
    // The expected start of one level of the second scene. These levels run against a clock, so
    // `crono` holds the seconds and `textTime` the same number as the label shows it; the tutorial
    // levels start with 0.
    struct Caso {
        int nivel;
        float crono, velMax, potMax;
        int incremento;
        std::string titulo, composicion, textTime;
        Vec3 w00, meta, efecto;
    };
    // Levels 6 and 7 share this raised destination. The effect sits 4.3 above it, 11.2 over 6.9,
    // the same gap as in level 5, where it is 4.6 over 0.3.
    const Vec3 metaAlta(3.03f, 6.9f, -40.88f), efectoAlto(3.03f, 11.2f, -40.88f);
    const std::vector<Caso> casos = {
        {5, 100, 7, 15000, 300, "Level 5", "1-L-2", "100", {-96.2f, 0.87f, -4.8f}, {18.69f, 0.3f, 0}, {18.69f, 4.6f, 0}},
        {6, 150, 8, 16000, 320, "Level 6", "1-L-2-3", "150", {0, 0.87f, 0}, metaAlta, efectoAlto},
        {7, 160, 9, 17000, 340, "Level 7", "3-2-1-L", "160", {0, 0.87f, 0}, metaAlta, efectoAlto},
    };
    const std::string fixture = leeFixture("escena02.json");
    for (const Caso& c : casos) {
        SCOPED_TRACE("level " + std::to_string(c.nivel));
        Escena e(fixture, c.nivel);
        EXPECT_FLOAT_EQ(g::crono, c.crono);
        EXPECT_FLOAT_EQ(g::moveSpeedMax, c.velMax);
        EXPECT_FLOAT_EQ(g::potMax, c.potMax);
        EXPECT_EQ(g::incremento, c.incremento);
        EXPECT_EQ(g::trenes, lista({"w00"}));
        EXPECT_EQ(g::iTrenes, 0);
        EXPECT_EQ(g::piloto.getOrNull(), &e.obj("w00/pilotoF"));
        esperaVec(e.obj("pivotCamara").localPosition(), Vec3(3.5f, 1.5f, -6), "pivot");
        EXPECT_TRUE(e.cuerpo("w00").isKinematic());

        esperaVec(e.obj("w00").localPosition(), c.w00, "w00");
        esperaVec(e.obj("w01").localPosition(), Vec3(-201.8f, 0.87f, -14.7f), "w01");
        esperaVec(e.obj("w02").localPosition(), Vec3(-44.1f, 0.87f, -74.9f), "w02");
        for (const char* coche : {"w00", "w01", "w02"}) esperaYaw(e.obj(coche), 90);
        // Level 5 is about to lose w03, so its place is not checked there. It is the one car set
        // at 45 degrees instead of 90.
        if (c.nivel != 5) {
            esperaVec(e.obj("w03").localPosition(), Vec3(-84.7f, 7.6f, -108.58f), "w03");
            esperaYaw(e.obj("w03"), 45);
        }
        esperaVec(e.obj("Metafinal").localPosition(), c.meta, "destination");
        esperaVec(e.obj("efectoMeta").localPosition(), c.efecto, "destination effect");
        for (const char* senal : {"tope101/boing1", "tope201/boing2", "tope202/boing2"})
            EXPECT_FALSE(e.obj(senal).rendererEnabled()) << senal;
        e.terminaPaso();
        // Comparing two truths covers both directions: level 5 must lose w03 and pw03 together,
        // and levels 6 and 7 must keep both.
        EXPECT_EQ(e.objOrNull("w03") == nullptr, c.nivel == 5);
        EXPECT_EQ(e.objOrNull("pw03") == nullptr, c.nivel == 5);

        // The set-up turns the scene's own state round, which has the entry guide off and the exit
        // guide on. Both are registered in g, the inactive one too.
        EXPECT_TRUE(e.obj("guiaBifurcacionEntrada").activeSelf());
        EXPECT_FALSE(e.obj("guiaBifurcacionSalida").activeSelf());
        EXPECT_EQ(g::bifurcacionEntrada.getOrNull(), &e.obj("guiaBifurcacionEntrada"));
        EXPECT_EQ(g::bifurcacionSalida.getOrNull(), &e.obj("guiaBifurcacionSalida"));
        EXPECT_FALSE(e.obj("GUIderecha").activeSelf());
        EXPECT_FALSE(e.obj("GUIizquierda").activeSelf());

        EXPECT_EQ(e.imagen("panelInfo"), "tuto" + std::to_string(c.nivel));
        EXPECT_EQ(e.texto("mensaje1I"), c.titulo);
        EXPECT_EQ(e.texto("mensaje2I"), "Move the locomotive to the destination");
        EXPECT_EQ(e.texto("mensaje3I"), "Engage the wagons in the order indicated");
        EXPECT_EQ(e.texto("textEnganches"), c.composicion);
        EXPECT_EQ(e.texto("textTime"), c.textTime);

        // No help bubble and no direction button in these levels.
        EXPECT_EQ(g::mensajeayuda.getOrNull(), nullptr);
        // Shown here means untouched: the bubble keeps the scene's text and stays active, where a
        // tutorial level would have filled and hidden it.
        EXPECT_TRUE(e.obj("GUIsentido").activeSelf());
        EXPECT_TRUE(e.obj("mensajeAyuda").activeSelf());
        EXPECT_EQ(e.texto("txtAyuda"), "ayuda de la escena");
    }
}

TEST_F(NivelesTest, ALevelTheSceneDoesNotHoldAppliesNoRecord) {
    struct Caso {
        const char* fixture;
        int nivel;
    };
    // Three kinds of misfit for each scene: 0, a level that belongs to the other scene (5 or 4),
    // and 8, which neither scene has a record for.
    for (const Caso& c : {Caso{"escena01.json", 0}, Caso{"escena01.json", 5}, Caso{"escena01.json", 8},
                          Caso{"escena02.json", 0}, Caso{"escena02.json", 4}, Caso{"escena02.json", 8}}) {
        SCOPED_TRACE(std::string(c.fixture) + " level " + std::to_string(c.nivel));
        g::resetToProgramStart();
        // Two markers that tell the shared clearing from the record. The train list must be
        // emptied whatever the level, while 1234 must survive because only a record sets the
        // power.
        g::potMax = 1234;
        g::trenes = lista({"w00", "w01"});
        Escena e(leeFixture(c.fixture), c.nivel);

        EXPECT_EQ(g::trenes, g::ListaTrenes{});
        EXPECT_EQ(g::juego, 0);
        EXPECT_EQ(g::direccion, 1);
        EXPECT_TRUE(e.cuerpo("w00").isKinematic());
        EXPECT_FALSE(e.obj("GUIderecha").activeSelf());
        EXPECT_FLOAT_EQ(g::potMax, 1234);
        esperaVec(e.obj("w00").localPosition(), Vec3(5, 0.87f, 5), "w00 where the scene has it");
        esperaVec(e.obj("pivotCamara").localPosition(), Vec3(0, 2, -4), "pivot where the scene has it");
        EXPECT_EQ(e.texto("mensaje1I"), "titulo de la escena");
        EXPECT_EQ(e.texto("textEnganches"), "?");
        EXPECT_TRUE(e.obj("tope101/boing1").rendererEnabled());
        e.terminaPaso();
        for (const char* coche : {"w01", "w02", "w03"}) EXPECT_NE(e.objOrNull(coche), nullptr) << coche;
        if (std::string(c.fixture) == "escena02.json") {
            // The scene's own label is "?", so this 0 was written by the set-up, from a clock that
            // no record has filled.
            EXPECT_EQ(e.texto("textTime"), "0");
        }
        // Frames run on the untouched scene without trouble.
        for (int i = 0; i < 5; ++i) e.engine.frame(1.0f / 30);
    }
}

TEST_F(NivelesTest, SecondSetUpAlwaysBuildsLevelFiveOnTheScenesOwnPlacements) {
    Log::clearCaptured();
    // Swapping the name inside the fixture's text runs the other set-up on the very same objects,
    // so differences from the levels above come from the set-up and not from the scene.
    const std::string fixture = reemplaza(leeFixture("escena02.json"), "inicializaNiveles58", "inicializaNiveles0912");
    Escena e(fixture, 7);

    // Asked for level 7, the set-up overwrites the choice with 5 and logs it. Time and speed are
    // those of level 5 above, 100 and 7, while power and step are 17000 and 340, which still makes
    // 50 steps.
    EXPECT_EQ(d::nivel, 5);
    EXPECT_NE(Log::captured().find("nivel=5"), std::string::npos);
    EXPECT_FLOAT_EQ(g::crono, 100);
    EXPECT_FLOAT_EQ(g::moveSpeedMax, 7);
    EXPECT_FLOAT_EQ(g::potMax, 17000);
    EXPECT_EQ(g::incremento, 340);
    EXPECT_EQ(g::trenes, lista({"w00"}));
    EXPECT_EQ(g::piloto.getOrNull(), &e.obj("w00/pilotoF"));
    // Unlike the levels above, this set-up leaves the locomotive's body non-kinematic. It also
    // moves the object called Pivot, so pivotCamara must stay at the scene's (0, 2, -4).
    EXPECT_FALSE(e.cuerpo("w00").isKinematic());
    esperaVec(e.obj("Pivot").localPosition(), Vec3(3.5f, 1.5f, -6), "Pivot");
    esperaVec(e.obj("pivotCamara").localPosition(), Vec3(0, 2, -4), "pivotCamara untouched");

    esperaVec(e.obj("w00").localPosition(), Vec3(5, 0.87f, 5), "w00 untouched");
    esperaVec(e.obj("Metafinal").localPosition(), Vec3(1, 0.3f, 1), "destination untouched");
    EXPECT_TRUE(e.obj("tope101/boing1").rendererEnabled());
    e.terminaPaso();
    EXPECT_EQ(e.objOrNull("w03"), nullptr);
    EXPECT_EQ(e.objOrNull("pw03"), nullptr);

    // The junction guides and both labels stay as the scene has them.
    EXPECT_FALSE(e.obj("guiaBifurcacionEntrada").activeSelf());
    EXPECT_TRUE(e.obj("guiaBifurcacionSalida").activeSelf());
    EXPECT_EQ(e.texto("textTime"), "?");
    EXPECT_EQ(e.texto("textEnganches"), "?");
    // Spanish whatever the player's language.
    EXPECT_EQ(e.texto("mensaje1I"), "Nivel 5");
    EXPECT_EQ(e.texto("mensaje2I"), "Desplaza la locomotora hasta el destino");
    EXPECT_EQ(e.texto("mensaje3I"), "Engancha los vagones en el orden indicado");
}

TEST_F(NivelesTest, ASceneMissingAnObjectTheRecordsNeedFailsToLoadNamingIt) {
    // The quotes are part of the searched text, so just the exact name is swapped and longer names
    // that begin with it are left alone.
    const std::string sinTope = reemplaza(leeFixture("escena01.json"), "\"tope203\"", "\"tope999\"");
    try {
        // No engine and no chosen level are needed: the missing object has to be noticed while
        // loading, not when a level that uses it is started. FAIL is reached only if nothing was
        // thrown, and an exception of another type also fails the test.
        SceneLoader::loadText(sinTope, "escena01.json", "escena01");
        FAIL() << "loaded";
    } catch (const DataError& e) {
        // The opening quote without a closing one accepts both the stop itself and a path below
        // it, such as "tope203/boing2". The message must also name the set-up that asked for the
        // object.
        EXPECT_NE(std::string(e.what()).find("\"tope203"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("inicializaNiveles14"), std::string::npos) << e.what();
    }
}
