#pragma once
// pistas: hints for a child who is stuck. After `espera` seconds without a touch, the
// control that would move the child on pulses gently: the start button while the panel
// waits, the switch buttons on offer near a switch, the power button while the train
// stands still, the brake while the train nears the destination, the home button
// after a verdict. Any touch stops the hint and starts the wait again. A hint never
// presses anything and changes nothing of the game: it only scales the control.
//
// On unless the preference "pistas" is 0 (grown-ups: --pref pistas=0); in a play-script
// run off unless the preference is 1 (a script asks with "# args: --pref pistas=1").

#include "platform/behaviour/Behaviour.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class pistas : public chuchu::Behaviour {
public:
    // Data field "espera": seconds without a touch before a hint.
    float espera = 8;

    // What the hint is chosen from, read from the scene each frame.
    struct Situacion {
        int juego = 0;
        bool panelEsperando = false;   // the level waits behind its panel
        bool veredictoVisto = false;   // the outcome panel is in
        bool parado = false;           // the train stands, no power
        bool cercaMeta = false;        // moving, close to the destination
    };
    // Groups of controls, in the order tried: the first group with a control on screen
    // pulses (all its controls on screen). Empty: no hint.
    static std::vector<std::vector<std::string>> controlesPara(const Situacion& s);

    // Whether hints run: the "pistas" preference when it is set, otherwise on except
    // in a play-script run.
    static bool activas();
    // The controls pulsing now, joined by ",", empty when none (play scripts read `pista`).
    static const std::string& pistaActual();
    // Called with the control's name each time a hint starts: the spoken help of that
    // control hooks in here to be said again.
    static void alEmpezarPista(std::function<void(const std::string& control)> oyente);

    void onStart() override;
    void onFrame() override;
    void shutdown() override;

private:
    Situacion lee() const;
    void para();
    void empieza(const std::vector<std::string>& controles);

    bool activas_ = false;
    std::uint64_t toques_ = 0;
    float quieto_ = 0;
    float fase_ = 0;
    std::vector<std::string> objetivo_;
    std::vector<std::pair<std::uint64_t, chuchu::Vec3>> latiendo_;  // object id, its own scale
};
