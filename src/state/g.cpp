#include "state/g.h"

#include "platform/scene/ComponentRegistry.h"

void g::onCreate() {
    trenes = ListaTrenes{};
    guiderecha = &find("GUIderecha");
    guiizquierda = &find("GUIizquierda");
}

void g::resetToProgramStart() {
    anguloGiro = chuchu::Vec3(0, 0, 0);
    moveSpeed = 0;
    moveSpeedMax = 0;
    direccion = 0;
    aceleracion = false;
    frenada = false;
    potencia = 0;
    incremento = 0;
    dragFrontal = 0;
    juego = 0;
    crono = 0;
    nivel = 0;
    miError = 0;
    saltoColision = false;
    verBoing = false;
    potMax = 0;
    camaraLimX = camaraLimInf = camaraLimAtras = camaraLimAlante = 0;
    nombreColider1.clear();
    nombreColider2.clear();
    nombreTopeTopado.clear();
    nombreVagonTopado.clear();
    guiderecha.reset();
    guiizquierda.reset();
    guibotones.reset();
    piloto.reset();
    bifurcacionEntrada.reset();
    bifurcacionSalida.reset();
    trenes = ListaTrenes{};
    iTrenes = 0;
    camaraX = camaraZ = 0;
    cambioCamaraX = cambioCamaraZ = false;
    cambioEje.clear();
    velCambio = 0;
    engancheF = engancheT = false;
    retardo = 0;
    mensajeayuda.reset();
    mapa = 0;
    camaraActual = 0;
}

std::string g::trenesComoTexto() {
    std::string out;
    for (int i = 0; i <= iTrenes && i < kPlazasTren; ++i) {
        if (i > 0) out += ',';
        out += trenes[i];
    }
    return out;
}

static const bool registered = chuchu::registerComponent<g>("g");
