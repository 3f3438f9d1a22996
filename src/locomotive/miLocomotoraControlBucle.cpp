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
    conduccion.rpotencia = g::potencia;
    TrenComun::dibujaIndicador(find("panelOculta"), *guipotencia);
    auto marca = TrenComun::leeMarca(scene(), *locomotora);
    if (!marca) return false;
    conduccion.cammara = *marca;
    if (conduccion.cammara == conduccion.rcammara) return false;
    conduccion.rcammara = conduccion.cammara;
    return TrenComun::marcaCamara(conduccion.cammara);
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
    conduccion.suelo = *marca;
    if (conduccion.suelo == conduccion.rsuelo) return false;

    if (TrenComun::marcaAproximacion(*this)) return true;
    if (TrenComun::empiezaPor(conduccion.suelo, "th")) {
        conduccion.numCambio = TrenComun::indiceCambio(conduccion.suelo, 3);
        // The track itself throws the switch, whatever the player chose.
        if (int* estado = TrenComun::estadoCambioOrNull(*this)) {
            if (TrenComun::empiezaPor(conduccion.suelo, "thD")) {
                *estado = 1;
                visualizaAgujas();
            } else if (TrenComun::empiezaPor(conduccion.suelo, "thI")) {
                *estado = -1;
                visualizaAgujas();
            }
        }
        conduccion.rsuelo = conduccion.suelo;
        return true;
    }
    if (conduccion.suelo == "trigerEntrada") {
        g::bifurcacionEntrada.setActive(true);
        g::bifurcacionSalida.setActive(false);
        conduccion.rsuelo = conduccion.suelo;
        return true;
    }
    if (conduccion.suelo == "trigerSalida") {
        g::bifurcacionEntrada.setActive(false);
        g::bifurcacionSalida.setActive(true);
        conduccion.rsuelo = conduccion.suelo;
        return true;
    }
    // Plain track: rsuelo keeps the last marker acted on.
    return false;
}
