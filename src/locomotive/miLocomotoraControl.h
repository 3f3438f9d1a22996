#pragma once
// The locomotive controller of levels 5 to 7, on "w00" of the second level scene.
// One class, its operations spread over files by concern:
//   miLocomotoraControl.cpp           creation, start, registration
//   miLocomotoraControlTraccion.cpp   physics step, traction, power controls, brake, reverse, masses
//   miLocomotoraControlBucle.cpp      the frame step: power, buttons, ground markers, end of level
//   miLocomotoraControlCambios.cpp    track switches and guide arrows
//   miLocomotoraControlEnganches.cpp  uncoupling
//   miLocomotoraControlCamaras.cpp    chase camera and views
//   miLocomotoraControlVeredictos.cpp the three level-end verdicts and the driver's dance
// The rules it shares with the tutorial controller live in locomotive/TrenComun.h.

#include "platform/behaviour/Behaviour.h"
#include "platform/math/Math.h"

#include <array>
#include <string>
#include <vector>

class funciones;

class miLocomotoraControl : public chuchu::Behaviour {
public:
    static constexpr int kCambios = 6;

    // g::potencia at the end of the previous frame.
    float rpotencia = 0;
    // The direction button "GUIsentido".
    chuchu::GameObject* guisentido = nullptr;
    // The screen mask "mascaraMenu", shown while the level waits.
    chuchu::GameObject* mascaramenu = nullptr;
    // The rear and front uncouple buttons.
    chuchu::GameObject* guidesengancheT = nullptr;
    chuchu::GameObject* guidesengancheF = nullptr;
    // The power gauge needle "potencia".
    chuchu::GameObject* guipotencia = nullptr;
    // The locomotive "w00".
    chuchu::GameObject* locomotora = nullptr;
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
    // Guide arrows "flechasD1".."flechasD6" (right) and "flechasI1".."flechasI6" (left);
    // index n - 1 holds switch n.
    std::array<chuchu::GameObject*, kCambios> fcd{};
    std::array<chuchu::GameObject*, kCambios> fci{};
    // Switch states by switch number - 1: +1 set right, -1 set left. Entries 7 to 11
    // have no pieces or arrows.
    std::array<int, 11> trigersCambios{-1, -1, -1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Blade pieces active when switch n is set right (tcd) or left (tci).
    std::array<chuchu::GameObject*, kCambios> tcd{};
    std::array<chuchu::GameObject*, kCambios> tci{};
    // Index (switch number - 1) of the switch the train is dealing with.
    int numCambio = 0;
    // Sign of the chase camera's lengthwise move: +1 out to a limit, -1 in to one.
    int correccion = 1;
    // The level flow on "SCRIPTS".
    funciones* f = nullptr;
    chuchu::GameObject* maincamera = nullptr;
    chuchu::GameObject* camarafrontal = nullptr;
    chuchu::GameObject* camaratrasera = nullptr;
    chuchu::Vec3 auxV3{0, 0, 0};

    void onCreate() override;
    void onStart() override;
    void onPhysicsStep() override;
    virtual void aplicaEmpujes();
    void onFrame() override;
    virtual void visualizaAgujas();
    virtual void ocultaFlechas();
    virtual void visualizaFlechas();
    virtual void cambiosCamara();
    virtual chuchu::Sequence verificandoFinalCorrecto();
    virtual chuchu::Sequence verificandoFinalIncorrecto();
    virtual chuchu::Sequence verificandoFinalTiempo();
    virtual void acelerando();
    virtual void frenadaEmergencia();
    virtual void desacelerando();
    virtual void sueltaPedal();
    virtual void cambioSentido();
    virtual void aplicaMasas();
    virtual void controlEnganches();
    virtual void desenganchaVagonTrasero();
    virtual void desenganchaVagonDelantero();
    virtual void cambiandoCamara();
    virtual void cambioViasDer();
    virtual void cambioViasIzq();
    virtual void baile();

    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;

    // Blade piece names by switch: set right, set left.
    static const std::array<const char*, kCambios> kAgujasDerecha;
    static const std::array<const char*, kCambios> kAgujasIzquierda;

private:
    // Frame steps 3 to 10 of a running level; true when the frame ended early.
    bool pasoEnMarcha();
    // Step 9: gauge and camera markers; true when a camera marker ended the frame.
    bool indicadorYCamara();
    // Step 10: the end-of-level tests and the markers under the pilot point.
    bool finDeNivelYSuelo();
    // Acts on a new marker under the pilot point; true when it ended the frame.
    bool actuaSobreSuelo();
};
