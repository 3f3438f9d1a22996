// Every component of every shipped scene and prefab, dropped in turn: either the
// scene's load refuses it with one line naming the component, or the game plays the
// scene through (start, drive, brake, the other controls) without stopping.

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/app/Preferences.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/script/ScriptHooks.h"
#include "state/d.h"
#include "state/g.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace chuchu;
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Named on stderr when the game aborts, so that the failing case is known.
char gCaso[512] = "";

void alAbortar(int) {
    const char prefix[] = "\nthe game aborted with ";
    (void)!::write(2, prefix, sizeof prefix - 1);
    (void)!::write(2, gCaso, std::strlen(gCaso));
    (void)!::write(2, "\n", 1);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

json lee(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

void escribe(const fs::path& p, const json& doc) { std::ofstream(p) << doc.dump(1); }

// One component of a file: the pointer to its list, its index, its type.
struct Sitio {
    json::json_pointer lista;
    std::size_t indice;
    std::string tipo;
};

void recoge(const json& o, const json::json_pointer& at, std::vector<Sitio>& out) {
    if (o.contains("components"))
        for (std::size_t i = 0; i < o["components"].size(); ++i)
            out.push_back({at / "components", i, o["components"][i]["type"].get<std::string>()});
    if (o.contains("children"))
        for (std::size_t i = 0; i < o["children"].size(); ++i) recoge(o["children"][i], at / "children" / i, out);
    if (o.contains("overrides"))
        for (const auto& [ruta, cambio] : o["overrides"].items())
            if (cambio.contains("components"))
                for (std::size_t i = 0; i < cambio["components"].size(); ++i)
                    out.push_back({at / "overrides" / ruta / "components", i,
                                   cambio["components"][i]["type"].get<std::string>()});
}

std::vector<Sitio> componentesDe(const json& doc) {
    std::vector<Sitio> out;
    if (doc.contains("objects"))
        for (std::size_t i = 0; i < doc["objects"].size(); ++i) recoge(doc["objects"][i], json::json_pointer("/objects") / i, out);
    else
        recoge(doc, json::json_pointer(), out);
    return out;
}

// The prefabs a scene, prefab or track plan names; track plans a scene names go to `planos`.
void prefabsDe(const json& j, std::set<std::string>& out, std::set<std::string>& planos) {
    if (j.is_object()) {
        for (const char* clave : {"prefab", "stopPrefab"})
            if (j.contains(clave) && j[clave].is_string()) out.insert(j[clave].get<std::string>());
        if (j.value("type", "") == "TrackLayout" && j.contains("layout")) planos.insert(j["layout"].get<std::string>());
        for (const auto& [k, v] : j.items()) prefabsDe(v, out, planos);
    } else if (j.is_array()) {
        for (const auto& v : j) prefabsDe(v, out, planos);
    }
}

// What a child does with a scene: press the controls in the order of play.
struct Accion {
    enum class Tipo { toca, pulsa, suelta, espera } tipo;
    const char* control;
    double segundos;
};
using A = Accion::Tipo;

struct Partida {
    const char* escena;
    int nivel;  // as the menu chose it; 0: none (a developer starting the scene itself)
    std::vector<Accion> acciones;
};

const std::vector<Accion> kConduce = {
    {A::espera, "", 1},              {A::toca, "GUIjugar", 0},         {A::pulsa, "GUIpotenciaMas", 0},
    {A::espera, "", 1},              {A::suelta, "GUIpotenciaMas", 0}, {A::toca, "GUIsentido", 0},
    {A::toca, "GUIderecha", 0},      {A::toca, "GUIizquierda", 0},     {A::toca, "GUIcamara", 0},
    {A::toca, "GUIdesengancheT", 0}, {A::pulsa, "GUIfreno", 0},        {A::espera, "", 0.5},
    {A::suelta, "GUIfreno", 0},      {A::toca, "GUIpotenciaMenos", 0}, {A::espera, "", 2},
    {A::toca, "GUIjugar", 0},        {A::toca, "GUImenu", 0}};

// A level scene opened with no level chosen (a developer's --scene): the start is refused.
const std::vector<Accion> kSinNivel = {
    {A::espera, "", 1}, {A::toca, "GUIjugar", 0}, {A::pulsa, "GUIpotenciaMas", 0}, {A::espera, "", 0.5}};

const std::vector<Partida> kPartidas = {
    {"startup", 0, {{A::espera, "", 8}}},
    {"menu", 0,
     {{A::espera, "", 0.5}, {A::toca, "GUIcambioMenos", 0}, {A::toca, "GUIcambioMas", 0}, {A::toca, "GUInivel01", 0}}},
    {"escena01", 1, kConduce},
    {"escena02", 5, kConduce},
    {"zrate", 0, {{A::espera, "", 0.5}, {A::toca, "GUIplaca", 0}, {A::toca, "GUIpuertaNumero1", 0}}},
    {"zrate", 0, {{A::espera, "", 0.5}, {A::toca, "GUIplacaNO", 0}}},
};

// Plays one scene; false with the load's line when the load was refused.
bool juega(const Partida& p, std::string& error) {
    g::resetToProgramStart();
    d::resetToProgramStart();
    Preferences::openInMemory();
    Preferences::setInt("nivelMax", 8);
    d catalogo;
    catalogo.leeDatosEnglish();
    d::nivel = p.nivel;
    d::nivelMax = 8;
    EngineSettings ajustes;
    ajustes.headless = true;
    Engine engine(ajustes);
    ModuleRegistry::install(engine, {"physics", "anim", "audio", "ui"});
    if (!engine.loadSceneNow(p.escena, error)) return false;
    const ScriptHooks::Touch& toque = *ScriptHooks::touchOrNull();
    auto dedo = [&](const char* control, bool abajo) {
        std::string porque;
        // A control the scene hides or lacks is simply not pressed, as on the screen.
        (void)toque(engine.scene(), control, abajo, porque);
    };
    for (const Accion& a : p.acciones) {
        switch (a.tipo) {
        case A::toca:
            dedo(a.control, true);
            engine.frame(1.0f / 30);
            dedo(a.control, false);
            break;
        case A::pulsa: dedo(a.control, true); break;
        case A::suelta: dedo(a.control, false); break;
        case A::espera: engine.runFor(a.segundos); break;
        }
    }
    return true;
}

// A run of the components of one file: the test of a big scene is shared out, so
// that the suite can run its parts side by side.
struct Tramo {
    std::string archivo;  // under the data folder, "scenes/escena02.json"
    std::size_t desde, hasta;
};

void PrintTo(const Tramo& t, std::ostream* os) { *os << t.archivo << " [" << t.desde << ", " << t.hasta << ")"; }

class EscenasSinComponente : public ::testing::TestWithParam<Tramo> {
protected:
    void SetUp() override {
        original_ = dataRoot();
        copia_ = fs::path(::testing::TempDir()) / ("chuchu-sin-componente-" + std::to_string(::getpid()));
        fs::remove_all(copia_);
        fs::copy(original_, copia_, fs::copy_options::recursive);
        setDataRoot(copia_);
        std::signal(SIGABRT, alAbortar);
        ruidoso_ = !Log::setQuiet(true);
    }
    void TearDown() override {
        Log::setQuiet(!ruidoso_);
        std::signal(SIGABRT, SIG_DFL);
        setDataRoot(original_);
        fs::remove_all(copia_);
    }

    // The scenes that use a file: itself when it is a scene, else every scene whose
    // prefabs (or their prefabs) include it.
    std::set<std::string> escenasQueUsan(const std::string& archivo) {
        if (archivo.rfind("scenes/", 0) == 0) return {fs::path(archivo).stem().string()};
        const std::string prefab = archivo.substr(std::strlen("prefabs/"), archivo.size() - 13);
        std::set<std::string> escenas;
        for (const Partida& p : kPartidas) {
            std::set<std::string> usados, nuevos, planos;
            prefabsDe(lee(copia_ / "scenes" / (std::string(p.escena) + ".json")), nuevos, planos);
            for (const std::string& plano : planos) prefabsDe(lee(copia_ / "layouts" / (plano + ".json")), nuevos, planos);
            while (!nuevos.empty()) {
                const std::string n = *nuevos.begin();
                nuevos.erase(nuevos.begin());
                if (!usados.insert(n).second) continue;
                prefabsDe(lee(copia_ / "prefabs" / (n + ".json")), nuevos, planos);
            }
            if (usados.count(prefab)) escenas.insert(p.escena);
        }
        return escenas;
    }

    fs::path original_, copia_;
    bool ruidoso_ = true;
};

TEST_P(EscenasSinComponente, AreRefusedWithOneLineOrPlayOn) {
    const std::string& archivo = GetParam().archivo;
    const fs::path ruta = copia_ / archivo;
    const json doc = lee(ruta);
    const std::set<std::string> escenas = escenasQueUsan(archivo);
    if (escenas.empty()) GTEST_SKIP() << archivo << " is used by no scene";
    const std::vector<Sitio> sitios = componentesDe(doc);
    for (std::size_t k = GetParam().desde; k < GetParam().hasta && k < sitios.size(); ++k) {
        const Sitio& s = sitios[k];
        json sin = doc;
        sin[s.lista].erase(s.indice);
        escribe(ruta, sin);
        for (const Partida& p : kPartidas) {
            if (!escenas.count(p.escena)) continue;
            const std::string caso = archivo + " without " + s.tipo + " at " + s.lista.to_string() + "/" +
                                     std::to_string(s.indice) + ", playing " + p.escena + " level " +
                                     std::to_string(p.nivel);
            std::snprintf(gCaso, sizeof gCaso, "%s", caso.c_str());
            SCOPED_TRACE(caso);
            std::string error;
            if (juega(p, error)) continue;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            EXPECT_NE(error.find(p.escena + std::string(".json")), std::string::npos) << error;
            // A missing component is named (a missing object or binding names that instead).
            if (error.find(" component, needed by ") != std::string::npos) {
                EXPECT_NE(error.find("no " + s.tipo + " component"), std::string::npos) << error;
            }
        }
    }
    escribe(ruta, doc);
}

TEST(EscenasSinNivel, ALevelSceneOpenedWithNoLevelChosenRefusesToStartWithOneLine) {
    for (const char* escena : {"escena01", "escena02"}) {
        SCOPED_TRACE(escena);
        Log::clearCaptured();
        std::string error;
        ASSERT_TRUE(juega({escena, 0, kSinNivel}, error)) << error;
        EXPECT_EQ(g::juego, 0);
        const std::string linea = "scene \"" + std::string(escena) + "\": no level was set up, so it cannot start";
        const std::string& log = Log::captured();
        const std::size_t en = log.find(linea);
        EXPECT_NE(en, std::string::npos) << log;
        EXPECT_EQ(log.find(linea, en + 1), std::string::npos) << log;
    }
}

std::vector<Tramo> tramosEnviados() {
    constexpr std::size_t kPorTramo = 30;
    std::vector<std::string> nombres;
    for (const char* carpeta : {"scenes", "prefabs"})
        for (const auto& e : fs::recursive_directory_iterator(dataRoot() / carpeta))
            if (e.path().extension() == ".json" && e.path().stem().string().rfind("sample", 0) != 0)
                nombres.push_back(fs::relative(e.path(), dataRoot()).string());
    std::sort(nombres.begin(), nombres.end());
    std::vector<Tramo> out;
    for (const std::string& n : nombres) {
        const std::size_t total = componentesDe(lee(dataRoot() / n)).size();
        for (std::size_t desde = 0; desde < total; desde += kPorTramo)
            out.push_back({n, desde, std::min(total, desde + kPorTramo)});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Envio, EscenasSinComponente, ::testing::ValuesIn(tramosEnviados()),
                         [](const ::testing::TestParamInfo<Tramo>& info) {
                             std::string n = info.param.archivo + "_" + std::to_string(info.param.desde);
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
