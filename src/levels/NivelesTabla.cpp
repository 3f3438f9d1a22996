/*
 * Builds each level's NivelRegistro by value and changes neither the scene nor the shared state,
 * so a set-up can also build records merely to check them. Two base builders fill what a group of
 * levels shares: tutorial for levels 1 to 4, segundaEscena for 5 to 7. Each level function starts
 * from one of them and then assigns placements, turns, removals or goal on top, so a later
 * assignment replaces what the base set. Texts kept in d are handed over by address, fixed ones as
 * literals.
 */
#include "levels/NivelesTabla.h"

#include "state/d.h"

using chuchu::Vec2;
using chuchu::Vec3;
using Tipo = PasoRetirada::Tipo;

namespace niveles {

namespace {

// Used with the names of whole objects such as "w02"; apaga is used with paths to a child, such as
// "tope101/boing1".
PasoRetirada destruye(std::string nombre) { return {Tipo::destruye, std::move(nombre)}; }
PasoRetirada apaga(std::string senal) { return {Tipo::apagaSenal, std::move(senal)}; }

// Leaves crono alone, so levels 1 to 4 carry the record's default; only segundaEscena sets one.
NivelRegistro tutorial(float velMax, float potMax, float limX, float limAtras, const std::string& tuto) {
    NivelRegistro n;
    n.moveSpeedMax = velMax;
    n.potMax = potMax;
    n.camaraLimX = limX;
    n.camaraLimAtras = limAtras;
    n.imagenPanel = tuto;
    n.titulo = {&d::texto01, ""};
    n.segundaLinea = {&d::texto03, ""};
    return n;
}

// Levels 2 and 3 keep one wagon and the same three buffer stops.
std::vector<PasoRetirada> retiradasConUnVagon() {
    return {destruye("w02"), destruye("w03"), apaga("tope101/boing1"), apaga("tope201/boing2"),
            apaga("tope202/boing2"), destruye("tope203")};
}

// numero is the piece that goes with d::texto13 in the title, so callers pass it with its leading
// space, as in " 6".
NivelRegistro segundaEscena(float crono, float velMax, float potMax, const std::string& tuto,
                            const char* numero, std::string composicion) {
    NivelRegistro n;
    n.crono = crono;
    n.moveSpeedMax = velMax;
    n.potMax = potMax;
    n.camaraLimX = 3.5f;
    n.camaraLimAtras = -6;
    n.imagenPanel = tuto;
    n.titulo = {&d::texto13, numero};
    n.segundaLinea = {&d::texto03, ""};
    n.objetivo = {&d::texto12, ""};
    n.composicion = std::move(composicion);
    return n;
}

// Levels 6 and 7 share the layout of their cars and destination.
NivelRegistro conCuatroCoches(NivelRegistro n) {
    n.colocaciones = {{"w00", Vec3(0, 0.87f, 0)},
                      {"w01", Vec3(-201.8f, 0.87f, -14.7f)},
                      {"w02", Vec3(-44.1f, 0.87f, -74.9f)},
                      {"w03", Vec3(-84.7f, 7.6f, -108.58f)}};
    n.giros = {{"w00", 90}, {"w01", 90}, {"w02", 90}, {"w03", 45}};
    // No car is destroyed, so w00 to w03 all stay and each needs its placement and turn above.
    n.retiradas = {apaga("tope101/boing1"), apaga("tope201/boing2"), apaga("tope202/boing2")};
    n.meta = Vec3(3.03f, 6.9f, -40.88f);
    // The effect stands 4.3 above the goal (6.9 + 4.3 = 11.2), the same gap as in nivel5 (0.3 +
    // 4.3 = 4.6), so move the two together.
    n.efectoMeta = Vec3(3.03f, 11.2f, -40.88f);
    return n;
}

}  // namespace

NivelRegistro nivel1(const std::string& tuto1) {
    NivelRegistro n = tutorial(4, 10000, 3, -6, tuto1);
    n.sentido = BotonSentido::ocultar;
    n.colocaciones = {{"w00", Vec3(-167, 0.87f, -14.7f)}};
    n.giros = {{"w00", 90}};
    // Only w00 is left, which is why it alone has a placement and a turn.
    n.retiradas = {destruye("w01"), destruye("w02"), destruye("w03"), apaga("tope101/boing1"),
                   apaga("tope202/boing2"), apaga("tope203/boing2"), destruye("tope201")};
    n.ayuda = AyudaNivel{&d::texto06, "GUIpotenciaMas", Vec2(-100, 70), Vec3(1, 1, 1), false};
    n.objetivo = {&d::texto09, ""};
    n.composicion = "L";
    return n;
}

NivelRegistro nivel2(const std::string& tuto2) {
    NivelRegistro n = tutorial(5, 11000, 3.5f, -6, tuto2);
    n.sentido = BotonSentido::mostrar;
    n.colocaciones = {{"w00", Vec3(-56, 0.87f, 0.15f)}, {"w01", Vec3(-173, 0.87f, -14.7f)}};
    n.giros = {{"w00", 90}, {"w01", 90}};
    n.retiradas = retiradasConUnVagon();
    n.ayuda = AyudaNivel{&d::texto07, "GUIsentido", Vec2(100, -70), Vec3(-1, 1, 1), true};
    n.objetivo = {&d::texto08, ""};
    n.composicion = "1-L";
    return n;
}

NivelRegistro nivel3(const std::string& tuto3) {
    NivelRegistro n = tutorial(6, 12000, 3.5f, -6, tuto3);
    n.colocaciones = {{"w00", Vec3(-130, 0.87f, -14.7f)}, {"w01", Vec3(22, 0.87f, -4.77f)}};
    n.giros = {{"w00", 90}, {"w01", 90}};
    n.retiradas = retiradasConUnVagon();
    n.ayuda = AyudaNivel{&d::texto10, "GUIderecha", Vec2(90, 60), Vec3(-1, 1, 1), true};
    n.objetivo = {&d::texto08, ""};
    n.composicion = "L-1";
    return n;
}

NivelRegistro nivel4(const std::string& tuto4) {
    NivelRegistro n = tutorial(7, 13000, 3.5f, -10, tuto4);
    // This level starts with two cars in its train, so it also needs their masses. The 1 and 200
    // below are the split TrenComun::aplicaMasas makes for direccion 1, where the last car of the
    // list gets 200 and the others 1.
    n.trenInicial = {"w00", "w03"};
    n.colocaciones = {{"w00", Vec3(-142, 0.87f, -14.7f)},
                      {"w02", Vec3(10, 0.87f, -4.77f)},
                      {"w01", Vec3(1.63f, 0.87f, 0.04f)},
                      {"w03", Vec3(-147.9f, 0.87f, -14.6f)}};
    // The pushing car of this train moving forward is the heavy one.
    n.masas = {{"w00", 1}, {"w03", 200}};
    n.giros = {{"w00", 90}, {"w01", 90}, {"w02", 90}, {"w03", 90}};
    n.retiradas = {apaga("tope101/boing1"), apaga("tope201/boing2"), apaga("tope202/boing2"), destruye("tope203")};
    n.ayuda = AyudaNivel{&d::texto11, "GUIdesengancheT", Vec2(130, -60), Vec3(-1, -1, 1), true};
    n.objetivo = {&d::texto12, ""};
    n.composicion = "L-1-2";
    return n;
}

NivelRegistro nivel5(const std::string& tuto5) {
    NivelRegistro n = segundaEscena(100, 7, 15000, tuto5, " 5", "1-L-2");
    n.colocaciones = {{"w00", Vec3(-96.2f, 0.87f, -4.8f)},
                      {"w01", Vec3(-201.8f, 0.87f, -14.7f)},
                      {"w02", Vec3(-44.1f, 0.87f, -74.9f)}};
    n.giros = {{"w00", 90}, {"w01", 90}, {"w02", 90}};
    // w03 is removed together with "pw03", here and in nivel5SinColocar.
    n.retiradas = {apaga("tope101/boing1"), apaga("tope201/boing2"), apaga("tope202/boing2"), destruye("w03"),
                   destruye("pw03")};
    n.meta = Vec3(18.69f, 0.3f, 0);
    n.efectoMeta = Vec3(18.69f, 4.6f, 0);
    return n;
}

NivelRegistro nivel6(const std::string& tuto6) {
    return conCuatroCoches(segundaEscena(150, 8, 16000, tuto6, " 6", "1-L-2-3"));
}

NivelRegistro nivel7(const std::string& tuto7) {
    // Differs from nivel6 only in reserve, top speed, top power, picture, title number and
    // composition.
    return conCuatroCoches(segundaEscena(160, 9, 17000, tuto7, " 7", "3-2-1-L"));
}

NivelRegistro nivel5SinColocar(const std::string& tuto5) {
    // The text arguments are placeholders: title and composition are replaced below. Placements,
    // turns and goal are not assigned at all.
    NivelRegistro n = segundaEscena(100, 7, 17000, tuto5, "", "");
    n.pivote = "Pivot";
    n.pivotePorEjes = true;
    n.retiradas = {destruye("w03"), destruye("pw03")};
    // With no address in the first half, the whole text has to be in the literal.
    n.titulo = {nullptr, "Nivel 5"};
    n.segundaLinea = {nullptr, "Desplaza la locomotora hasta el destino"};
    n.objetivo = {nullptr, "Engancha los vagones en el orden indicado"};
    // Leaves composicion without a value, which is a different state from holding an empty string.
    n.composicion.reset();
    return n;
}

}  // namespace niveles
