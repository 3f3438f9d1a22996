// The pictures for children who cannot read: the strip of the train a level asks for,
// lit car by car, and the hints after a pause without a touch.
#include "platform/app/App.h"
#include "platform/app/Preferences.h"
#include "scenery/pistas.h"
#include "scenery/tiraConvoy.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

g::ListaTrenes tren(std::initializer_list<const char*> coches) {
    g::ListaTrenes t{};
    int i = 0;
    for (const char* c : coches) t[i++] = c;
    return t;
}

using Coches = std::vector<std::string>;

}  // namespace

TEST(TiraConvoy, ReadsTheCompositionTextOfEveryLevelAndRefusesOthers) {
    const std::pair<const char*, Coches> casos[] = {
        {"L", {"w00"}},
        {"1-L", {"w01", "w00"}},
        {"L-1-2", {"w00", "w01", "w02"}},
        {"1-L-2-3", {"w01", "w00", "w02", "w03"}},
        {"3-2-1-L", {"w03", "w02", "w01", "w00"}},
        // Not a train: nothing to draw rather than a wrong picture.
        {"", {}}, {"1-2", {}}, {"L-L", {}}, {"1-L-1", {}}, {"L-4", {}}, {"L--1", {}}, {"1-L-", {}}, {"l-1", {}},
    };
    for (const auto& [texto, coches] : casos) EXPECT_EQ(tiraConvoy::cochesDeTexto(texto), coches) << texto;
}

TEST(TiraConvoy, LightsACarOnlyWhereItStandsBesideTheLocomotive) {
    struct Caso {
        const char* texto;
        g::ListaTrenes trenes;
        int iTrenes;
        std::vector<bool> luces;
    };
    // The strip reads rear to front; the train list front (entry 0) to rear.
    const Caso casos[] = {
        {"1-L-2-3", tren({"w00"}), 0, {false, true, false, false}},
        {"1-L-2-3", tren({"w00", "w01"}), 1, {true, true, false, false}},
        {"1-L-2-3", tren({"w02", "w00", "w01"}), 2, {true, true, true, false}},
        {"1-L-2-3", tren({"w03", "w02", "w00", "w01"}), 3, {true, true, true, true}},
        // Wagon 3 coupled straight to the locomotive is not at its place yet; 2 and 3 swapped.
        {"1-L-2-3", tren({"w03", "w00", "w01"}), 2, {true, true, false, false}},
        {"1-L-2-3", tren({"w02", "w03", "w00", "w01"}), 3, {true, true, false, false}},
        // On the wrong side of the locomotive.
        {"1-L", tren({"w01", "w00"}), 1, {false, true}},
        {"L-1", tren({"w01", "w00"}), 1, {true, true}},
        {"3-2-1-L", tren({"w00", "w01", "w02"}), 2, {false, true, true, true}},
        // Entries past iTrenes are not the train, whatever they hold.
        {"1-L", tren({"w00", "w01"}), 0, {false, true}},
        // No locomotive in the list (never in play): nothing lit.
        {"1-L", tren({"w01"}), 0, {false, false}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(tiraConvoy::enSuSitio(tiraConvoy::cochesDeTexto(c.texto), c.trenes, c.iTrenes), c.luces)
            << c.texto << " with " << c.trenes[0] << "," << c.trenes[1] << "," << c.trenes[2] << "," << c.trenes[3];
}

TEST(TiraConvoy, ShowsACarCoupledBeyondTheStripAtItsPlaceOutsideIt) {
    using S = tiraConvoy::Sobrante;
    struct Caso {
        const char* texto;
        g::ListaTrenes trenes;
        int iTrenes;
        std::vector<S> fuera;
    };
    const Caso casos[] = {
        // Level 4's train and wagon 3 coupled behind it too: the strip all lit, and 3 left of it.
        {"L-1-2", tren({"w02", "w01", "w00", "w03"}), 3, {{"w03", -1}}},
        // A car at the front of a strip whose front is the locomotive: right of it.
        {"1-L", tren({"w02", "w00", "w01"}), 2, {{"w02", 2}}},
        {"1-L", tren({"w03", "w02", "w00", "w01"}), 3, {{"w02", 2}, {"w03", 3}}},
        // Inside the strip's length a wrong car only leaves its place unlit.
        {"1-L-2-3", tren({"w03", "w00", "w01"}), 2, {}},
        {"1-L-2-3", tren({"w03", "w02", "w00", "w01"}), 3, {}},
        // Entries past iTrenes are not the train; no locomotive, nothing placed.
        {"1-L", tren({"w00", "w01", "w02"}), 1, {}},
        {"1-L", tren({"w01", "w02"}), 1, {}},
    };
    for (const Caso& c : casos) {
        const auto fuera = tiraConvoy::sobrantes(tiraConvoy::cochesDeTexto(c.texto), c.trenes, c.iTrenes);
        ASSERT_EQ(fuera.size(), c.fuera.size()) << c.texto << " with " << c.trenes[0] << "," << c.trenes[1];
        for (std::size_t k = 0; k < fuera.size(); ++k) {
            EXPECT_EQ(fuera[k].coche, c.fuera[k].coche) << c.texto;
            EXPECT_EQ(fuera[k].lugar, c.fuera[k].lugar) << c.texto;
        }
    }
}

TEST(Pistas, PointAtTheControlThatMovesTheChildOn) {
    using P = pistas::Situacion;
    using Grupos = std::vector<std::vector<std::string>>;
    const std::vector<std::string> cambio = {"GUIderecha", "GUIizquierda"};
    const std::pair<P, Grupos> casos[] = {
        {{0, true, false, false, false}, {{"GUIjugar"}}},
        {{9, false, true, false, false}, {{"GUImenu"}}},
        {{1, false, false, true, false}, {cambio, {"GUIpotenciaMas"}}},
        {{1, false, false, false, true}, {cambio, {"GUIfreno"}}},
        {{1, false, false, false, false}, {cambio}},
        // Uncoupling pause, the 3 s before an outcome panel: nothing to do, nothing hinted.
        {{0, false, false, true, false}, {}},
        {{9, false, false, true, false}, {}},
    };
    for (const auto& [s, grupos] : casos)
        EXPECT_EQ(pistas::controlesPara(s), grupos) << "juego " << s.juego << " parado " << s.parado;
}

TEST(Pistas, OnForChildrenOffInPlayScriptsTheGrownUpsPreferenceDecides) {
    struct Caso {
        std::optional<int> preferencia;
        bool guion;
        bool activas;
    };
    const Caso casos[] = {
        {std::nullopt, false, true}, {std::nullopt, true, false}, {0, false, false},
        {0, true, false},            {1, true, true},             {1, false, true},
    };
    for (const Caso& c : casos) {
        chuchu::Preferences::openInMemory();
        if (c.preferencia) chuchu::Preferences::setInt("pistas", *c.preferencia);
        chuchu::App::setScriptedRun(c.guion);
        EXPECT_EQ(pistas::activas(), c.activas) << "preference " << c.preferencia.value_or(-1) << " script " << c.guion;
    }
    chuchu::App::setScriptedRun(false);
    chuchu::Preferences::openInMemory();
}
