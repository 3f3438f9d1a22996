#pragma once
// A small level of levels 5 to 7 for the controller's tests: four cars on a straight
// line of plain track, two buffer stops, a lane of ground markers and a lane of blade
// pieces beside it, and the HUD, panel and cameras the controller needs. The state
// is what a level set-up leaves: "w00" alone in the train, waiting to start.

#include "locomotive/miLocomotoraControl.h"
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/app/Preferences.h"
#include "platform/audio/AudioWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiButton.h"
#include "state/d.h"
#include "state/g.h"

#include <gtest/gtest.h>

#include <string>

class Banco : public ::testing::Test {
protected:
    chuchu::Engine engine;

    void SetUp() override {
        chuchu::ModuleRegistry::install(engine, {"physics", "anim", "audio"});
        recarga();
    }
    // A fresh level, as if the scene had just been loaded and set up.
    void recarga() {
        g::resetToProgramStart();
        d::resetToProgramStart();
        chuchu::Preferences::openInMemory();
        engine.adoptScene(
            chuchu::SceneLoader::loadFile(CHUCHU_TEST_DIR "/fixtures/locomotive/escena.json", "escena02"));
        d catalogo;
        catalogo.leeDatosEnglish();
        // What the level set-up leaves behind.
        d::nivel = d::nivelMax = 5;
        g::juego = 0;
        g::direccion = 1;
        g::dragFrontal = 0.2f;
        g::potMax = 10000;
        g::incremento = 200;
        g::moveSpeedMax = 10;
        g::crono = 100;
        g::camaraLimX = 3;
        g::camaraLimInf = 1.5f;
        g::camaraLimAtras = -6;
        g::camaraLimAlante = 6;
        g::trenes = {"w00"};
        g::iTrenes = 0;
        g::piloto = &obj("w00/pilotoF");
        g::bifurcacionEntrada = &obj("guiaBifurcacionEntrada");
        g::bifurcacionSalida = &obj("guiaBifurcacionSalida");
        cuerpo("w00").setKinematic(true);
    }

    chuchu::Scene& escena() { return engine.scene(); }
    chuchu::GameObject& obj(const std::string& name) { return escena().find(name); }
    chuchu::RigidBody& cuerpo(const std::string& car) { return obj(car).component<chuchu::RigidBody>(); }
    miLocomotoraControl& control() { return obj("w00").component<miLocomotoraControl>(); }
    bool activo(const std::string& name) { return obj(name).activeSelf(); }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 30.0f);
    }
    void pulsa(const std::string& control) { obj(control).component<chuchu::UiButton>().press(); }
    void suelta(const std::string& control) { obj(control).component<chuchu::UiButton>().release(); }
    void toca(const std::string& control) {
        pulsa(control);
        suelta(control);
    }
    int oido(const std::string& clip) { return escena().service<chuchu::AudioWorld>().heard(clip); }

    // Starts the level with the start/finish control, after the first ground readings.
    void arranca() {
        frames(1);
        toca("GUIempieza");
    }
    // The train list as "w00,w01".
    std::string tren() { return g::trenesComoTexto(); }
    // Puts a point (a pilot point, a car) right above a ground marker.
    void ponSobre(const std::string& punto, const std::string& marca) {
        const chuchu::Vec3 m = obj(marca).position();
        obj(punto).setPosition({m.x, 0.5f, m.z});
    }
    // Coupled cars, the way coupling leaves them.
    void forma(std::initializer_list<const char*> coches) {
        g::trenes = {};
        int i = 0;
        for (const char* c : coches) g::trenes[i++] = c;
        g::iTrenes = i - 1;
    }
};
