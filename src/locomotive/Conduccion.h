#pragma once
// The driving state that both locomotive controllers hold (miLocomotoraControl of
// levels 5 to 7 and miLocomotoraControlTutoria of levels 1 to 4), and the contract
// the shared driving rules of locomotive/TrenComun.h ask of a controller: this
// state as its member `conduccion`, and the operations those rules call through
// the controller, so that a controller's own version is the one that runs.

#include "platform/behaviour/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"

#include <array>
#include <concepts>
#include <string>

class funciones;

struct Conduccion {
    // g::potencia at the end of the previous frame.
    float rpotencia = 0;
    // The direction button "GUIsentido".
    chuchu::GameObject* guisentido = nullptr;
    // The screen mask "mascaraMenu", shown while the level waits.
    chuchu::GameObject* mascaramenu = nullptr;
    // The rear and front uncouple buttons.
    chuchu::GameObject* guidesengancheT = nullptr;
    chuchu::GameObject* guidesengancheF = nullptr;
    // Clips (scene data): whistle, brake squeal, crash, success jingle.
    std::string silbato = "silbato";
    std::string sonidofrenada = "frenada";
    std::string crash = "crash";
    std::string finalbien = "finalbien";
    // The train has run faster than velCambio since it last came to rest.
    bool chirridos = false;
    // The emergency brake is held.
    bool frenoEmergencia = false;
    // Pitch of the pushing car in degrees (-180 to 180), from the last traction step.
    float inclinacion = 0;
    // Latest marker under the pilot point, and the last one acted on.
    std::string suelo;
    std::string rsuelo;
    // Latest and previous marker under the locomotive.
    std::string cammara;
    std::string rcammara;
    // The car released by the last uncoupling, and its mass at the release.
    std::string vagonDesenganchado;
    float masa = 0;
    // Switch states by switch number - 1: +1 set right, -1 set left. Entries past the
    // controller's own switches have no pieces or arrows.
    std::array<int, 11> trigersCambios{-1, -1, -1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Index (switch number - 1) of the switch the train is dealing with.
    int numCambio = 0;
    // Sign of the chase camera's lengthwise move: +1 out to a limit, -1 in to one.
    int correccion = 1;
    // The level flow on "SCRIPTS".
    funciones* f = nullptr;
    chuchu::GameObject* maincamera = nullptr;
    chuchu::GameObject* camarafrontal = nullptr;
    chuchu::GameObject* camaratrasera = nullptr;
};

// A locomotive controller as the shared driving rules use it.
template <class C>
concept ControladorTren = std::derived_from<C, chuchu::Behaviour> && requires(C& c) {
    { c.conduccion } -> std::same_as<Conduccion&>;
    c.aplicaEmpujes();
    c.aplicaMasas();
    c.visualizaFlechas();
    c.ocultaFlechas();
    c.visualizaAgujas();
    c.controlEnganches();
    c.baile();
    { c.verificandoFinalCorrecto() } -> std::same_as<chuchu::Sequence>;
    { c.verificandoFinalIncorrecto() } -> std::same_as<chuchu::Sequence>;
};

// The fields of the driving state that scene data sets, under their own names.
template <class C> void registraConduccion(chuchu::FieldTable<C>& tabla) {
    for (auto [nombre, clip] : {std::pair{"silbato", &Conduccion::silbato},
                                std::pair{"sonidofrenada", &Conduccion::sonidofrenada},
                                std::pair{"crash", &Conduccion::crash},
                                std::pair{"finalbien", &Conduccion::finalbien}})
        tabla.addCustom(nombre, [clip = clip](C& c, const nlohmann::json& j) {
            c.conduccion.*clip = chuchu::FieldTable<C>::readString(j);
        });
}
