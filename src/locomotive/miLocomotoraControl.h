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

#include "locomotive/Conduccion.h"
#include "platform/behaviour/Behaviour.h"

#include <array>
#include <string>
#include <vector>

class miLocomotoraControl : public chuchu::Behaviour {
public:
    static constexpr int kCambios = 6;

    // The driving state it shares with the tutorial controller.
    Conduccion conduccion;
    // The power gauge needle "potencia".
    chuchu::GameObject* guipotencia = nullptr;
    // The locomotive "w00".
    chuchu::GameObject* locomotora = nullptr;
    // Guide arrows "flechasD1".."flechasD6" (right) and "flechasI1".."flechasI6" (left);
    // index n - 1 holds switch n.
    std::array<chuchu::GameObject*, kCambios> fcd{};
    std::array<chuchu::GameObject*, kCambios> fci{};
    // Blade pieces active when switch n is set right (tcd) or left (tci).
    std::array<chuchu::GameObject*, kCambios> tcd{};
    std::array<chuchu::GameObject*, kCambios> tci{};

    // Grouped by the file that defines them (see the top of this header).
    void onCreate() override;
    void onStart() override;

    void onPhysicsStep() override;
    virtual void aplicaEmpujes();
    virtual void acelerando();
    virtual void desacelerando();
    virtual void sueltaPedal();
    virtual void frenadaEmergencia();
    virtual void aplicaMasas();
    virtual void cambioSentido();

    void onFrame() override;

    virtual void visualizaAgujas();
    virtual void ocultaFlechas();
    virtual void visualizaFlechas();
    virtual void cambioViasDer();
    virtual void cambioViasIzq();

    virtual void controlEnganches();
    virtual void desenganchaVagonTrasero();
    virtual void desenganchaVagonDelantero();

    virtual void cambiosCamara();
    virtual void cambiandoCamara();

    virtual chuchu::Sequence verificandoFinalCorrecto();
    virtual chuchu::Sequence verificandoFinalIncorrecto();
    virtual chuchu::Sequence verificandoFinalTiempo();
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

static_assert(ControladorTren<miLocomotoraControl>);
