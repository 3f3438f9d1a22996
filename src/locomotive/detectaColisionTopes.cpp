/*
 * Passes a buffer stop hit to the collision verdict and back through the shared state g: the
 * contact stores both names and raises g::saltoColision, and once the verdict raises g::verBoing
 * the frame step shows the sign and times it.
 */
#include "locomotive/detectaColisionTopes.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/time/Time.h"
#include "state/g.h"

void detectaColisionTopes::onStart() {
    tiempo = 0;
    g::nombreColider1 = "";
    g::nombreColider2 = "";
}

void detectaColisionTopes::onContactBegin(chuchu::GameObject& other) {
    // Once an outcome is set, later contacts leave the stored names alone, so the first recorded
    // hit stands.
    if (g::miError != 0) return;
    if (!(g::moveSpeed > 0.3f)) return;
    g::nombreTopeTopado = object().name();
    g::nombreVagonTopado = other.name();
    g::saltoColision = true;
    g::miError = 1;
}

void detectaColisionTopes::onFrame() {
    // The first stop to run after the request takes it, and shows the sign of the stop that was hit.
    if (g::verBoing) {
        tiempo = 1;
        g::verBoing = false;
        hijo = g::nombreTopeTopado + (g::nombreTopeTopado.compare(0, 5, "tope1") == 0 ? "/boing1" : "/boing2");
        if (chuchu::GameObject* signo = findOrNull(hijo)) signo->setRendererEnabled(true);
    }
    if (tiempo >= 1) {
        tiempo += chuchu::Time::deltaTime();
        if (tiempo > 1.6f) {
            // hijo keeps the path built at the request, so the same sign goes off.
            if (chuchu::GameObject* signo = findOrNull(hijo)) signo->setRendererEnabled(false);
            tiempo = 0;
        }
    }
}

static const bool registered = chuchu::registerComponent<detectaColisionTopes>("detectaColisionTopes");
