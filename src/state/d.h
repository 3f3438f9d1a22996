#pragma once
// d: the behaviour of the start-up scene, and the holder of what the whole run
// shares beyond one level: the language, the level chosen, the highest unlocked
// level, the answer to the rating prompt and the 25 message slots. The static
// fields survive scene loads and are filled once, at start-up.
//
// Where things live: the start routine, the frame step and muestraLogo are in
// src/frontend/dArranque.cpp (the start-up scene, which also registers the type "d"
// and its operations); the eleven catalogue loaders in src/frontend/Catalogo*.cpp;
// the shared fields and their play-script names in src/state/d.cpp.

#include "platform/behaviour/Behaviour.h"
#include "platform/math/Math.h"

#include <string>

class d : public chuchu::Behaviour {
public:
    // The system language's English name ("Spanish", "ChineseSimplified", ...).
    static inline std::string idiomaTipo;
    // Rating prompt in this run: 0 not asked, 9 asked, 1 the player chose to rate.
    static inline int rateit = 0;
    // Highest unlocked level, 1 to 8 (8 once level 7 is passed).
    static inline int nivelMax = 0;
    // The level being played, 1 to 7, set by the level menu.
    static inline int nivel = 0;

    // Message slots, filled by one loader at start-up; texto24 and texto25 stay empty.
    static inline std::string texto01, texto02, texto03, texto04, texto05;
    static inline std::string texto06, texto07, texto08, texto09, texto10;
    static inline std::string texto11, texto12, texto13, texto14, texto15;
    static inline std::string texto16, texto17, texto18, texto19, texto20;
    static inline std::string texto21, texto22, texto23, texto24, texto25;

    // Start-up scene: before the first frame, the store, the frame rate and the language.
    void onStart() override;
    // Start-up scene: the train's wheels and rod, the conductor's wave, leaving for "menu".
    void onFrame() override;
    // The wait after the train's arrival.
    virtual chuchu::Sequence muestraLogo();
    // Start-up scene: the train's wheels "ruedaMaster" and "ruedaSlave", "biela",
    // "pivote2" and "Conductor".
    std::vector<std::string> requiredNames() const override;
    std::vector<chuchu::RequiredComponent> requiredComponents() const override;

    // The catalogue loaders: each overwrites texto01 to texto23 in its language.
    virtual void leeDatosSpanish();
    virtual void leeDatosEnglish();
    virtual void leeDatosItaliano();
    virtual void leeDatosChinoSimplificado();
    virtual void leeDatosChinoTradicional();
    virtual void leeDatosRuso();
    virtual void leeDatosPortugues();
    virtual void leeDatosFrances();
    virtual void leeDatosAleman();
    virtual void leeDatosJapones();
    virtual void leeDatosIndonesio();

    // idiomaTipo <- the name, then the catalogue filled as start-up fills it: English
    // first, then the language the name selects (the grown-up corner calls it again).
    void cargaIdioma(const std::string& nombreSistema);

    // Every shared field back to the value a fresh run starts with (tests, tools).
    static void resetToProgramStart();
    // Slot n (1 to 25) by number, for tests and tools; null outside 1 to 25.
    static std::string* textoOrNull(int n);

private:
    // True from the start routine until the logo wait has ended.
    bool espera = false;
    // The start-up train's world position this frame and the previous one.
    chuchu::Vec3 posicion{0, 0, 0};
    chuchu::Vec3 rposicion{0, 0, 0};
    // The arrival point.
    chuchu::Vec3 centro{0, 0, 0};
    // Scratch: distance travelled, then distance from centro.
    float dist = 0;
};
