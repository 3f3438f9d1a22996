#pragma once
// The grown-up settings kept in the preferences store beside the progress, their
// keys (each also settable with --pref KEY=VALUE) and their values when absent.
// Every setting is read here and applied here, at start-up and when the grown-up
// corner changes it, so both paths give the same result.

#include "frontend/Idiomas.h"

#include <string>

namespace ajustes {

// Spoken messages on (1) or off (0); on when absent.
inline constexpr const char* kVoz = "voz";
// Picture hints on (1) or off (0); on when absent.
inline constexpr const char* kPistas = "pistas";
// Music and sound-effect volumes in percent, 0 to 100; 100 when absent.
inline constexpr const char* kVolumenMusica = "volumenMusica";
inline constexpr const char* kVolumenEfectos = "volumenEfectos";
// The text language: 0 (or absent) as the system says, 1 to 11 one of the game's
// eleven, in the order of idiomasDelJuego().
inline constexpr const char* kIdioma = "idioma";
// Full screen (1) or a window (0); a window when absent.
inline constexpr const char* kPantallaCompleta = "pantallaCompleta";

inline constexpr int kPasoVolumen = 10;

// The stored value, or the key's value when absent, kept within the key's range.
int lee(const char* clave);
// Stores the value (kept within range) and saves the store at once.
void guarda(const char* clave, int valor);

// The eleven languages the corner offers, in order (1 to 11 of kIdioma).
struct IdiomaDelJuego {
    Idioma idioma;
    const char* nombreSistema;  // the system language name that selects it
    const char* nombrePropio;   // its name in its own language
};
const IdiomaDelJuego* idiomasDelJuego();
inline constexpr int kNumIdiomas = 11;

// The language name the texts follow: the stored choice, else the system's.
std::string nombreIdioma();

// Volumes, voice and full screen, as stored, applied to the audio layer and the window:
// at start. Full screen only then, and when the grown-up corner's switch is used, because
// F11 or the browser's Escape may have changed it since.
void aplicaSonidoYPantalla();
// Volumes and voice only: what the corner's other settings change.
void aplicaSonido();

}  // namespace ajustes
