#pragma once
// A level record: the constants that make one level differ from another, and the
// routine that writes them into the shared state and the level scene, always in
// the same order (limits, pivot, train, cars, masses, pilot point, headings,
// removals, destination, help bubble, message panel). The records themselves are
// in NivelesTabla.cpp; docs/levels.md lists the positions for the scene authors.

#include "platform/behaviour/Behaviour.h"
#include "platform/math/Math.h"

#include <optional>
#include <string>
#include <vector>

// A text of the panel or the bubble: a message slot of d (read when the record is
// applied, so it is in the player's language) followed by a literal.
struct TextoNivel {
    const std::string* slot = nullptr;
    std::string literal;
    std::string valor() const { return (slot ? *slot : std::string()) + literal; }
};

struct CocheColocado {
    std::string coche;
    chuchu::Vec3 posicion;
};

struct CocheValor {
    std::string coche;
    float valor = 0;
};

// One action of the removal step, kept in the order the level takes them.
struct PasoRetirada {
    enum class Tipo { destruye, apagaSenal };
    Tipo tipo = Tipo::destruye;
    std::string nombre;  // an object, or the child path of a bump sign
};

enum class BotonSentido { dejar, ocultar, mostrar };

struct AyudaNivel {
    const std::string* texto = nullptr;  // message slot shown on "txtAyuda"
    std::string ancla;                   // the HUD control the bubble stands beside
    chuchu::Vec2 desplazamiento{0, 0};   // from the anchor, canvas units
    chuchu::Vec3 espejo{1, 1, 1};        // local scale of the bubble
    bool espejoEnTexto = true;           // the label gets the same scale
};

struct NivelRegistro {
    std::optional<float> crono;  // coal reserve; none in the tutorial levels
    float moveSpeedMax = 0;
    float potMax = 0;
    float camaraLimX = 0;
    float camaraLimInf = 1.5f;
    float camaraLimAtras = 0;
    float camaraLimAlante = 6;
    BotonSentido sentido = BotonSentido::dejar;
    std::string pivote = "pivotCamara";
    // Sets the pivot's x, then y, then z, each keeping the other two.
    bool pivotePorEjes = false;
    std::vector<std::string> trenInicial{"w00"};
    std::vector<CocheColocado> colocaciones;
    std::vector<CocheValor> masas;
    std::vector<CocheValor> giros;  // yaw in degrees
    std::vector<PasoRetirada> retiradas;
    std::optional<chuchu::Vec3> meta;
    std::optional<chuchu::Vec3> efectoMeta;
    std::optional<AyudaNivel> ayuda;
    std::string imagenPanel;  // picture shown on "panelInfo"
    TextoNivel titulo;
    TextoNivel segundaLinea;
    TextoNivel objetivo;
    // Shown on "textEnganches"; none leaves the scene's text.
    std::optional<std::string> composicion;
};

namespace niveles {

// The reset of the level's part of g that every level scene makes first.
void reiniciaEstado();
// A new train list of ten empty places.
void vaciaTrenes();
// Makes the locomotive "w00" kinematic or frees it.
void locomotoraCinematica(chuchu::Behaviour& setup, bool cinematica);
// Writes the record into g and the scene (the level definition). The direction
// button is the set-up's own reference to "GUIsentido" (null: the scene has none to touch).
void aplica(chuchu::Behaviour& setup, const NivelRegistro& nivel, chuchu::GameObject* botonSentido);
// A coal reserve as "textTime" shows it: the shortest decimal form ("100", "0").
std::string textoCrono(float crono);
// Every scene object the records may touch, for the behaviours' requiredNames().
std::vector<std::string> nombresNecesarios(const std::vector<NivelRegistro>& registros);
// Every component the records take from those objects (the cars' rigid bodies, the
// panel's picture and texts, the bubble's text), for requiredComponents().
std::vector<chuchu::RequiredComponent> componentesNecesarios(const std::vector<NivelRegistro>& registros);

}  // namespace niveles
