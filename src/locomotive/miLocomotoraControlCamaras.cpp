// Chase camera and views.
#include "locomotive/TrenComun.h"
#include "locomotive/miLocomotoraControl.h"

void miLocomotoraControl::cambiosCamara() { TrenComun::cambiosCamara(find("pivotCamara"), conduccion.correccion); }

void miLocomotoraControl::cambiandoCamara() {
    // The three camera pointers are dereferenced here, so all of them must be set before this is
    // called.
    TrenComun::cambiandoCamara(*conduccion.maincamera, *conduccion.camarafrontal, *conduccion.camaratrasera);
}
