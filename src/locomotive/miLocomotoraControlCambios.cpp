// Track switches: the blade pieces that set each route and the guide arrows.
#include "locomotive/TrenComun.h"
#include "locomotive/miLocomotoraControl.h"

void miLocomotoraControl::visualizaAgujas() {
    for (int i = 0; i < kCambios; ++i) {
        // Any state other than +1 counts as left.
        if (conduccion.trigersCambios[i] == 1) {
            tcd[i]->setActive(true);
            tci[i]->setActive(false);
        } else {
            tcd[i]->setActive(false);
            tci[i]->setActive(true);
        }
    }
}

void miLocomotoraControl::ocultaFlechas() {
    for (int i = 0; i < kCambios; ++i) {
        fcd[i]->setActive(false);
        fci[i]->setActive(false);
    }
}

void miLocomotoraControl::visualizaFlechas() {
    ocultaFlechas();
    // Unsigned, so a negative index is outside too.
    if (unsigned(conduccion.numCambio) >= unsigned(kCambios)) return;
    if (conduccion.trigersCambios[conduccion.numCambio] == 1)
        fcd[conduccion.numCambio]->setActive(true);
    else
        fci[conduccion.numCambio]->setActive(true);
}

void miLocomotoraControl::cambioViasDer() { TrenComun::cambiaVia(*this, -1); }

void miLocomotoraControl::cambioViasIzq() { TrenComun::cambiaVia(*this, 1); }
