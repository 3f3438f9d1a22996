#pragma once
// The seven level records. Every number is the level's own: 0.87 is the cars'
// height over the layout, not a rounded 0.9; "w03" of level 4 stands at -147.9,
// -14.6, just behind the locomotive it starts coupled to.
// The panel pictures are fields of the set-up behaviours, set in the scene data.

#include "levels/NivelRegistro.h"

namespace niveles {

NivelRegistro nivel1(const std::string& tuto1);
NivelRegistro nivel2(const std::string& tuto2);
NivelRegistro nivel3(const std::string& tuto3);
NivelRegistro nivel4(const std::string& tuto4);
NivelRegistro nivel5(const std::string& tuto5);
NivelRegistro nivel6(const std::string& tuto6);
NivelRegistro nivel7(const std::string& tuto7);
// Level 5 as the second set-up of "escena02" builds it: the scene's own placements,
// a pivot named "Pivot", a stronger engine and the panel in fixed Spanish words.
NivelRegistro nivel5SinColocar(const std::string& tuto5);

}  // namespace niveles
