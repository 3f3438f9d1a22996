// Chase camera and views.
#include "locomotive/TrenComun.h"
#include "locomotive/miLocomotoraControl.h"

void miLocomotoraControl::cambiosCamara() { TrenComun::cambiosCamara(find("pivotCamara"), correccion); }

void miLocomotoraControl::cambiandoCamara() { TrenComun::cambiandoCamara(*maincamera, *camarafrontal, *camaratrasera); }
