#pragma once
// The locomotive controller of the tutorial levels 1 to 4, on "w00" of the
// tutorial scene. It drives like the controller of the later levels (the rules
// both share are in locomotive/TrenComun.h) but offers the controls one level at a
// time: the power arrows from level 1, the direction button from level 2, switch 1
// and its arrows from level 3, the uncouple buttons from level 4. There is no coal,
// the engine pulls harder on climbs, the help bubble goes once the train sets off,
// and its winning verdict checks the tutorial compositions.

#include "platform/behaviour/Behaviour.h"

#include <array>
#include <string>
#include <vector>

class funciones;

class miLocomotoraControlTutoria : public chuchu::Behaviour {
public:
    // The power at the end of the previous frame.
    float rpotencia = 0;
    chuchu::GameObject* guisentido = nullptr;
    chuchu::GameObject* mascaramenu = nullptr;
    chuchu::GameObject* guidesengancheT = nullptr;
    chuchu::GameObject* guidesengancheF = nullptr;
    chuchu::GameObject* locomotora = nullptr;
    // Clip names (scene data).
    std::string silbato, sonidofrenada, crash, finalbien;
    // The train has run faster than velCambio since it last came to rest.
    bool chirridos = false;
    bool frenoEmergencia = false;
    // Pitch of the pushing car in degrees (-180 to 180) at the last traction step.
    float inclinacion = 0;
    // Latest marker under the pilot point, and the last one acted on.
    std::string suelo, rsuelo;
    // Latest and previous marker under the locomotive.
    std::string cammara, rcammara;
    // The car released by the last uncoupling, and its mass then.
    std::string vagonDesenganchado;
    float masa = 0;
    // Guide arrows of the one switch: right, left.
    chuchu::GameObject* fcd1 = nullptr;
    chuchu::GameObject* fci1 = nullptr;
    // Switch states (+1 right, -1 left); only entry 0 has blade pieces and arrows.
    std::array<int, 11> trigersCambios{-1, -1, -1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Blade pieces of switch 1: set right, set left.
    chuchu::GameObject* tcd1 = nullptr;
    chuchu::GameObject* tci1 = nullptr;
    int numCambio = 0;
    // 1 until level 3's switch buttons have been hidden at the first set-off.
    int tuto = 0;
    // Sign of the chase camera's lengthwise move.
    int correccion = 1;
    funciones* f = nullptr;
    chuchu::GameObject* maincamera = nullptr;
    chuchu::GameObject* camarafrontal = nullptr;
    chuchu::GameObject* camaratrasera = nullptr;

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

private:
    // Steps 9 and 10 of the frame: true when the frame ends there.
    bool indicadorYMarcas();
    bool finDeNivel();
};
