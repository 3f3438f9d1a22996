// The driver loop: once per frame, the held controls become power, the buttons
// follow the speed, the ground markers under the train are read and the end of
// the level is decided. A step that "ends the frame" skips everything after it,
// the uncoupling pace included.
#include "locomotive/TrenComun.h"
#include "locomotive/miLocomotoraControl.h"
#include "state/g.h"

using chuchu::GameObject;

void miLocomotoraControl::onFrame() {
    TrenComun::lecturasIniciales(*this);
    if (g::juego == 1 && pasoEnMarcha()) return;
    TrenComun::pasoDesenganche(*this);
}

bool miLocomotoraControl::pasoEnMarcha() {
    cambiosCamara();
    TrenComun::botonesPorVelocidad(*this);
    TrenComun::llegadaAlReposo(*this);
    TrenComun::congelaEnReposo(scene());
    TrenComun::pasoPotencia(*this);
    TrenComun::sujetaFreno(*this);
    if (indicadorYCamara()) return true;
    return finDeNivelYSuelo();
}

bool miLocomotoraControl::indicadorYCamara() {
    rpotencia = g::potencia;
    TrenComun::dibujaIndicador(find("panelOculta"), *guipotencia);
    auto marca = TrenComun::leeMarca(scene(), *locomotora);
    if (!marca) return false;
    cammara = *marca;
    if (cammara == rcammara) return false;
    rcammara = cammara;
    return TrenComun::marcaCamara(cammara);
}

bool miLocomotoraControl::finDeNivelYSuelo() {
    // Destination before collision before coal.
    if (TrenComun::veredictoDestinoOTope(*this)) return true;
    if (g::crono <= 0) {
        startSequence(verificandoFinalTiempo());
        return true;
    }
    if (actuaSobreSuelo()) return true;
    TrenComun::ocultaDesengancheSobreAgujas(*this);
    return false;
}

bool miLocomotoraControl::actuaSobreSuelo() {
    GameObject* piloto = g::piloto.getOrNull();
    if (!piloto) return false;
    auto marca = TrenComun::leeMarca(scene(), *piloto);
    if (!marca) return false;
    suelo = *marca;
    if (suelo == rsuelo) return false;

    if (TrenComun::marcaAproximacion(*this)) return true;
    if (TrenComun::empiezaPor(suelo, "th")) {
        numCambio = TrenComun::indiceCambio(suelo, 3);
        // The track itself throws the switch, whatever the player chose.
        if (int* estado = TrenComun::estadoCambioOrNull(*this)) {
            if (TrenComun::empiezaPor(suelo, "thD")) {
                *estado = 1;
                visualizaAgujas();
            } else if (TrenComun::empiezaPor(suelo, "thI")) {
                *estado = -1;
                visualizaAgujas();
            }
        }
        rsuelo = suelo;
        return true;
    }
    if (suelo == "trigerEntrada") {
        g::bifurcacionEntrada.setActive(true);
        g::bifurcacionSalida.setActive(false);
        rsuelo = suelo;
        return true;
    }
    if (suelo == "trigerSalida") {
        g::bifurcacionEntrada.setActive(false);
        g::bifurcacionSalida.setActive(true);
        rsuelo = suelo;
        return true;
    }
    // Plain track: rsuelo keeps the last marker acted on.
    return false;
}
