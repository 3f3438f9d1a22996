// The three ways a level of levels 5 to 7 ends, each a timed sequence.
#include "locomotive/TrenComun.h"
#include "locomotive/miLocomotoraControl.h"
#include "platform/app/Log.h"
#include "state/funciones.h"
#include "state/g.h"

chuchu::Sequence miLocomotoraControl::verificandoFinalCorrecto() {
    return TrenComun::verificandoFinalCorrecto(*this, *guipotencia, &funciones::controlConvoys2);
}

chuchu::Sequence miLocomotoraControl::verificandoFinalIncorrecto() {
    return TrenComun::verificandoFinalIncorrecto(*this, *guipotencia);
}

chuchu::Sequence miLocomotoraControl::verificandoFinalTiempo() {
    chuchu::Log::dev("verificando final tiempo");
    chuchu::Scene& s = scene();
    TrenComun::animaConductor(s, "lloros");
    s.find("efectoMeta").setActive(false);
    // Not stopped by force: the train rolls out on its drags.
    g::dragFrontal = 0.8f;
    TrenComun::ponDragTodos(s, 0.8f);
    TrenComun::silenciaRuedas(s);
    TrenComun::suena(object(), conduccion.sonidofrenada);
    g::juego = 9;
    g::miError = 2;
    TrenComun::paraJuego(*guipotencia);
    co_await chuchu::wait(3.0);
    conduccion.f->mensajesError();
}

void miLocomotoraControl::baile() { TrenComun::baile(scene()); }
