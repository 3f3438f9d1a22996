// Uncoupling: the two buttons raise a request; the frame step releases the car.
#include "locomotive/TrenComun.h"
#include "locomotive/miLocomotoraControl.h"
#include "state/g.h"

void miLocomotoraControl::controlEnganches() { TrenComun::controlEnganches(*this); }

void miLocomotoraControl::desenganchaVagonTrasero() {
    g::engancheT = true;
    g::retardo = 0;
}

void miLocomotoraControl::desenganchaVagonDelantero() {
    g::engancheF = true;
    g::retardo = 0;
}
