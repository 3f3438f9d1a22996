// Traction and braking: the physics step, the power controls, the brake and reversing.
#include "locomotive/TrenComun.h"
#include "locomotive/miLocomotoraControl.h"
#include "state/g.h"

void miLocomotoraControl::onPhysicsStep() { TrenComun::pasoFisica(*this); }

void miLocomotoraControl::aplicaEmpujes() {
    chuchu::RigidBody* empuje = TrenComun::preparaEmpujes(scene(), conduccion.inclinacion);
    // With no body to push, the step ends before any traction force is worked out.
    if (!empuje) return;
    const chuchu::Vec3 fuerza = TrenComun::fuerzaTraccion();
    // The case depends on both the tilt and the direction of travel, so both must be current when
    // this runs.
    switch (TrenComun::pendiente(conduccion.inclinacion, g::direccion)) {
    case TrenComun::Pendiente::llano: TrenComun::empuja(*empuje, fuerza); break;
    // Climbing takes more push: a force of 10 becomes 22 uphill, stays 10 on the level and turns
    // into -0.1 downhill.
    case TrenComun::Pendiente::subida: TrenComun::empuja(*empuje, 2.2f * fuerza); break;
    // A slight hold-back against the direction of travel.
    case TrenComun::Pendiente::bajada: TrenComun::empuja(*empuje, -0.01f * fuerza); break;
    }
}

void miLocomotoraControl::acelerando() { TrenComun::acelerando(scene()); }

void miLocomotoraControl::desacelerando() { TrenComun::desacelerando(); }

void miLocomotoraControl::sueltaPedal() { TrenComun::sueltaPedal(scene(), conduccion.frenoEmergencia); }

void miLocomotoraControl::frenadaEmergencia() { TrenComun::frenadaEmergencia(*this, *guipotencia); }

void miLocomotoraControl::aplicaMasas() { TrenComun::aplicaMasas(scene()); }

void miLocomotoraControl::cambioSentido() {
    TrenComun::inviertePrimeraParte(*this);
    // Both guides and the arrows of every switch go dark between the two shared halves, so
    // invierteUltimaParte starts from a cleared display.
    g::guiderecha.setActive(false);
    g::guiizquierda.setActive(false);
    ocultaFlechas();
    TrenComun::invierteUltimaParte(*this);
}
