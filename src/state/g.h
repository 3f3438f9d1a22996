#pragma once
// g: the state of the level being played, shared by every behaviour for the whole
// run (static fields survive scene loads). g is also a behaviour on one object of
// each level scene: when that object is created it renews the train list and finds
// the two switch buttons.
//
// Everything here is read and written directly; there are no accessors. Speeds are
// in m/s, times in s, angles in degrees. The level set-ups reset the level's part
// before each level; resetToProgramStart() puts back the values a fresh run starts with.

#include "platform/behaviour/Behaviour.h"
#include "platform/math/Math.h"
#include "state/SceneObjectRef.h"

#include <array>
#include <string>

class g : public chuchu::Behaviour {
public:
    // The train list has ten places; a level never has more than four cars.
    static constexpr int kPlazasTren = 10;
    using ListaTrenes = std::array<std::string, kPlazasTren>;

    // Scratch of the driving-wheel animation: this frame's turn of the wheel.
    static inline chuchu::Vec3 anguloGiro{0, 0, 0};
    // The locomotive's speed, measured each physics step while the level runs.
    static inline float moveSpeed = 0;
    // Traction is applied only while moveSpeed is below this.
    static inline float moveSpeedMax = 0;
    // +1 runs toward trenes[0], -1 toward trenes[iTrenes].
    static inline int direccion = 0;
    // Power-up control held: the driver loop raises potencia each frame.
    static inline bool aceleracion = false;
    // Power-down control held: the driver loop lowers potencia each frame.
    static inline bool frenada = false;
    // Power setting, 0 to potMax; the traction force is potencia x step duration.
    static inline float potencia = 0;
    // Power step per frame: potMax / 50, truncated.
    static inline int incremento = 0;
    // Drag of the pushing car; the other cars get dragFrontal + 0.5 under traction.
    static inline float dragFrontal = 0;
    // Level phase: 0 waiting, 1 running, 9 over.
    static inline int juego = 0;
    // Coal reserve of the level (levels 5 to 7).
    static inline float crono = 0;
    // Never written, so it stays 0 (d::nivel is the level being played); read by nothing
    // but the trace.
    static inline int nivel = 0;
    // Outcome: 0 none, 1 buffer stop, 2 coal, 3 coupled too fast, 4 wrong order, 99 passed.
    static inline int miError = 0;
    // A buffer stop was hit; the collision verdict starts once moveSpeed > 0.5.
    static inline bool saltoColision = false;
    // Request for the hit buffer stop to show its bump sign.
    static inline bool verBoing = false;
    // Power ceiling of the level.
    static inline float potMax = 0;
    // Chase camera: sideways target of the pivot.
    static inline float camaraLimX = 0;
    // Chase camera: the pivot's starting height.
    static inline float camaraLimInf = 0;
    // Chase camera: the pivot's target behind the train (negative).
    static inline float camaraLimAtras = 0;
    // Chase camera: the pivot's target ahead of the train.
    static inline float camaraLimAlante = 0;
    // The last car contact: the free car and the other body.
    static inline std::string nombreColider1;
    static inline std::string nombreColider2;
    // The buffer stop hit last, and the car that hit it.
    static inline std::string nombreTopeTopado;
    static inline std::string nombreVagonTopado;
    // The switch buttons "GUIderecha" and "GUIizquierda".
    static inline SceneObjectRef guiderecha;
    static inline SceneObjectRef guiizquierda;
    // The group of driving buttons "Botones".
    static inline SceneObjectRef guibotones;
    // The pilot point: "pilotoF" of trenes[0] or "pilotoT" of trenes[iTrenes], whichever leads.
    static inline SceneObjectRef piloto;
    // The junction guides "guiaBifurcacionEntrada" and "guiaBifurcacionSalida".
    static inline SceneObjectRef bifurcacionEntrada;
    static inline SceneObjectRef bifurcacionSalida;
    // The cars of the train from the front (entry 0) to the rear (entry iTrenes);
    // the other entries hold the empty string.
    static inline ListaTrenes trenes{};
    // Index of the last car of the train.
    static inline int iTrenes = 0;
    // Chase camera: way of the next sideways move (-1 or +1).
    static inline int camaraX = 0;
    // Chase camera: +1 while the pivot belongs at the rear, -1 at the front.
    static inline int camaraZ = 0;
    // A sideways / lengthwise camera move is pending.
    static inline bool cambioCamaraX = false;
    static inline bool cambioCamaraZ = false;
    // Axis of the pending camera move: "X" or "z".
    static inline std::string cambioEje;
    // Speed up to which reversing and uncoupling are offered (2); 3x is a too-fast coupling.
    static inline float velCambio = 0;
    // The front / rear uncouple button was pressed.
    static inline bool engancheF = false;
    static inline bool engancheT = false;
    // Uncoupling pause: 0 idle; 1 at the release, then growing until it passes 1.5.
    static inline float retardo = 0;
    // The help bubble "mensajeAyuda" of levels 1 to 4.
    static inline SceneObjectRef mensajeayuda;
    // Mini-map refresh request.
    static inline int mapa = 0;
    // The active view: 1 "MainCamera", 2 "camaraFrontal", 3 "camaraTrasera".
    static inline int camaraActual = 0;

    // When its object is created: 30 frames per second, a new train list, the switch buttons.
    void onCreate() override;
    std::vector<std::string> requiredNames() const override { return {"GUIderecha", "GUIizquierda"}; }

    // Every field back to the value a fresh run starts with (tests, tools).
    static void resetToProgramStart();
    // The train list as play scripts and the trace read it: entries 0..iTrenes joined by ",".
    static std::string trenesComoTexto();
};
