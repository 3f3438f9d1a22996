// Uncoupling: the two buttons raise a request; the frame step releases the car.
#include "locomotive/TrenComun.h"
#include "locomotive/miLocomotoraControl.h"
#include "state/g.h"

void miLocomotoraControl::controlEnganches() { TrenComun::controlEnganches(*this); }

void miLocomotoraControl::desenganchaVagonTrasero() { TrenComun::pideDesenganche(g::engancheT); }

void miLocomotoraControl::desenganchaVagonDelantero() { TrenComun::pideDesenganche(g::engancheF); }
