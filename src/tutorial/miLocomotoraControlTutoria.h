#pragma once
// The locomotive controller of the tutorial levels 1 to 4, on "w00" of the
// tutorial scene. It drives like the controller of the later levels (the rules
// both share are in locomotive/TrenComun.h) but offers the controls one level at a
// time: the power arrows from level 1, the direction button from level 2, switch 1
// and its arrows from level 3, the uncouple buttons from level 4. There is no coal,
// the engine pulls harder on climbs, the help bubble goes once the train sets off,
// and its winning verdict checks the tutorial compositions.

#include "locomotive/Conduccion.h"
#include "platform/behaviour/Behaviour.h"

#include <array>
#include <string>
#include <vector>

class miLocomotoraControlTutoria : public chuchu::Behaviour {
public:
    // The driving state it shares with the controller of the later levels.
    Conduccion conduccion;
    // Guide arrows of the one switch: right, left.
    chuchu::GameObject* fcd1 = nullptr;
    chuchu::GameObject* fci1 = nullptr;
    // Blade pieces of switch 1: set right, set left.
    chuchu::GameObject* tcd1 = nullptr;
    chuchu::GameObject* tci1 = nullptr;
    // 1 until level 3's switch buttons have been hidden at the first set-off.
    int tuto = 0;

    // Its own ways: the level-by-level controls, the single switch, the traction on
    // slopes, the help bubble and the tutorial compositions.
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    virtual void aplicaEmpujes();
    virtual void visualizaAgujas();
    virtual void ocultaFlechas();
    virtual void visualizaFlechas();
    virtual void cambioSentido();
    virtual chuchu::Sequence verificandoFinalCorrecto();

    // As in the later levels.
    void onPhysicsStep() override;
    virtual void acelerando();
    virtual void frenadaEmergencia();
    virtual void desacelerando();
    virtual void sueltaPedal();
    virtual void aplicaMasas();
    virtual void controlEnganches();
    virtual void desenganchaVagonTrasero();
    virtual void desenganchaVagonDelantero();
    virtual void cambiosCamara();
    virtual void cambiandoCamara();
    virtual void cambioViasDer();
    virtual void cambioViasIzq();
    virtual chuchu::Sequence verificandoFinalIncorrecto();
    virtual void baile();

    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;

private:
    // Steps 9 and 10 of the frame: true when the frame ends there.
    bool indicadorYMarcas();
    bool finDeNivel();
};

static_assert(ControladorTren<miLocomotoraControlTutoria>);
