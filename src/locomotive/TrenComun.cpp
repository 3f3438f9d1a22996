/*
 * Holds the driving rules as free functions over the scene and the shared state in g. The train is
 * the list g::trenes from index 0 to g::iTrenes inclusive, and g::direccion decides which end
 * pushes: the last car for 1, car 0 for -1. Traction goes from preparaEmpujes, which sets drags
 * and returns the pushing car, through fuerzaTraccion to empuja, which limits speed. Camera
 * markers work in two stages: marcaCamara arms a move in g and repeated calls of cambiosCamara
 * carry it out.
 */
#include "locomotive/TrenComun.h"

#include "platform/physics/Physics.h"
#include "platform/time/Random.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace TrenComun {

// Null stands for three cases: an empty name, no such object, or an object without a rigid body.
chuchu::RigidBody* cuerpoOrNull(chuchu::Scene& scene, std::string_view coche) {
    if (coche.empty()) return nullptr;
    chuchu::GameObject* o = scene.findOrNull(coche);
    return o ? o->componentOrNull<chuchu::RigidBody>() : nullptr;
}

// For cars that must exist: a missing body ends the program with a message that names the car, so
// callers need no null test.
chuchu::RigidBody& cuerpo(chuchu::Scene& scene, std::string_view coche) {
    chuchu::RigidBody* rb = cuerpoOrNull(scene, coche);
    if (!rb) {
        std::fprintf(stderr, "assertion: car \"%.*s\" of the train has no rigid body in scene \"%s\"\n",
                     int(coche.size()), coche.data(), scene.name().c_str());
        std::abort();
    }
    return *rb;
}

// The car at the rear of the movement pushes. With g::iTrenes = 2 the cars are 0, 1 and 2:
// direccion 1 gives 2 and -1 gives 0. Other directions give -1, which callers must test before
// indexing.
int indiceEmpuje() {
    if (g::direccion == 1) return g::iTrenes;
    if (g::direccion == -1) return 0;
    return -1;
}

// Changes no drag while there is no direction.
void ponDrags(chuchu::Scene& scene, float empuje, float resto) {
    const int p = indiceEmpuje();
    if (p < 0) return;
    cuerpo(scene, g::trenes[p]).setDrag(empuje);
    for (int i = 0; i <= g::iTrenes; ++i)
        if (i != p) cuerpo(scene, g::trenes[i]).setDrag(resto);
}

void ponDragTodos(chuchu::Scene& scene, float drag) {
    for (int i = 0; i <= g::iTrenes; ++i) cuerpo(scene, g::trenes[i]).setDrag(drag);
}

void congelaTren(chuchu::Scene& scene) {
    for (int i = 0; i <= g::iTrenes; ++i) cuerpo(scene, g::trenes[i]).setKinematic(true);
}

void descongelaTren(chuchu::Scene& scene) {
    for (int i = 0; i <= g::iTrenes; ++i) cuerpo(scene, g::trenes[i]).setKinematic(false);
}

// The pushing car weighs 200 and the others 1, and the pilot point goes to the opposite, leading
// end. Unlike ponDrags, any direction other than 1 is treated as backing. A lone car is both ends,
// so it gets 200.
void aplicaMasas(chuchu::Scene& scene) {
    if (g::direccion == 1) {
        cuerpo(scene, g::trenes[g::iTrenes]).setMass(200);
        for (int i = 0; i < g::iTrenes; ++i) cuerpo(scene, g::trenes[i]).setMass(1);
        g::piloto = &scene.find(g::trenes[0] + "/pilotoF");
    } else {
        cuerpo(scene, g::trenes[0]).setMass(200);
        for (int i = 1; i <= g::iTrenes; ++i) cuerpo(scene, g::trenes[i]).setMass(1);
        g::piloto = &scene.find(g::trenes[g::iTrenes] + "/pilotoT");
    }
}

float inclinacionDe(const chuchu::GameObject& coche) {
    const float x = coche.eulerAngles().x;
    // Brings the angle into a signed range, so 350 becomes -10 and a nose-up pitch compares as
    // negative.
    return x > 180.0f ? x - 360.0f : x;
}

// Less than one degree either way is flat; exactly 1 or -1 already counts as a slope. With
// direccion 1, -5 is a climb and 5 a descent.
Pendiente pendiente(float inclinacion, int direccion) {
    if (inclinacion > -1.0f && inclinacion < 1.0f) return Pendiente::llano;
    const bool morroArriba = inclinacion <= -1.0f;
    // Nose up while running forward, or nose down while backing, is a climb.
    if ((morroArriba && direccion == 1) || (!morroArriba && direccion == -1)) return Pendiente::subida;
    return Pendiente::bajada;
}

// Without a direction it returns null and leaves inclinacion as it was. Otherwise the pushing car
// gets g::dragFrontal and the rest 0.5 more, for instance 0.8 and 1.3.
chuchu::RigidBody* preparaEmpujes(chuchu::Scene& scene, float& inclinacion) {
    const int p = indiceEmpuje();
    if (p < 0) return nullptr;
    ponDrags(scene, g::dragFrontal, g::dragFrontal + 0.5f);
    chuchu::GameObject& coche = scene.find(g::trenes[p]);
    inclinacion = inclinacionDe(coche);
    return &coche.component<chuchu::RigidBody>();
}

// The force is in the car's own axes, along z, with the sign of the direction. Power 10000 in a
// frame of 0.02 s gives 200.
chuchu::Vec3 fuerzaTraccion() {
    return {0, 0, float(g::direccion) * g::potencia * chuchu::Time::deltaTime()};
}

// Limits the speed along the push to g::moveSpeedMax by shrinking the force. Example: force 200 on
// mass 200 with a step of 0.02 adds 0.02. At speed 3.99 with a ceiling of 4 the margin is 0.0099,
// so the force is scaled by 0.495 to 99.
void empuja(chuchu::RigidBody& coche, const chuchu::Vec3& fuerza) {
    const float modulo = glm::length(fuerza);
    // Both values are divisors below, so a zero force or a mass that is not positive skips the
    // limit.
    if (modulo == 0 || coche.getMass() <= 0) {
        coche.addRelativeForce(fuerza);
        return;
    }
    // The speed the push adds in one step, along the push.
    const chuchu::Vec3 sentido = coche.object().rotation() * (fuerza / modulo);
    const float velocidad = glm::dot(coche.velocity(), sentido);
    const float ganancia = modulo / coche.getMass() * chuchu::Time::fixedDeltaTime();
    // A hair below the ceiling, so that the rounding of the step cannot carry it over.
    constexpr float holgura = 1e-4f;
    const float margen = g::moveSpeedMax - holgura - velocidad;
    if (ganancia <= margen) {
        coche.addRelativeForce(fuerza);
        return;
    }
    // At or above the ceiling no force is added; the push is never reversed to slow the car.
    if (margen > 0) coche.addRelativeForce(fuerza * (margen / ganancia));
}

// Raises the flag and frees the cars, but leaves g::potencia itself unchanged. At full power it
// does nothing.
void acelerando(chuchu::Scene& scene) {
    if (!(g::potencia < g::potMax)) return;
    g::aceleracion = true;
    for (int i = 0; i <= g::iTrenes; ++i) {
        chuchu::RigidBody& rb = cuerpo(scene, g::trenes[i]);
        rb.setKinematic(false);
        rb.setDrag(0);
    }
}

void desacelerando() {
    if (g::potencia > 0) g::frenada = true;
}

void sueltaPedal(chuchu::Scene& scene, bool& frenoEmergencia) {
    frenoEmergencia = false;
    // Must precede ponDrags, which passes it on as the drag of the cars that do not push.
    g::dragFrontal = 0.8f;
    ponDrags(scene, 0.3f, g::dragFrontal);
    g::aceleracion = false;
    g::frenada = false;
}

// A top power that is not positive gives 0 instead of a division by it.
float fraccionPotencia() { return g::potMax > 0 ? g::potencia / g::potMax : 0.0f; }

namespace {
void ponY(chuchu::GameObject& o, float y) {
    const chuchu::Vec3 p = o.localPosition();
    o.setLocalPosition({p.x, y, p.z});
}
}  // namespace

// Moves both pieces in opposite directions in 11 steps of 25. Half power gives 5.5, which rounds
// to the even 6, so the panel goes to -125 and the needle to -15.
void dibujaIndicador(chuchu::GameObject& panelOculta, chuchu::GameObject& aguja) {
    const float n = chuchu::roundHalfEven(fraccionPotencia() * 275.0f / 25.0f);
    ponY(panelOculta, 25.0f * n - 275.0f);
    ponY(aguja, 135.0f - 25.0f * n);
}

void indicadorInicial(chuchu::GameObject& panelOculta, chuchu::GameObject& aguja) {
    ponY(panelOculta, -290.0f);
    ponY(aguja, 140.0f);
}

// Follows the power without steps: at zero the pieces stand at -280 and 140, at half power at -145
// and 5.
void indicadorACero(chuchu::GameObject& panelOculta, chuchu::GameObject& aguja) {
    ponY(panelOculta, fraccionPotencia() * 270.0f - 280.0f);
    ponY(aguja, 140.0f - fraccionPotencia() * 270.0f);
}

std::optional<std::string> leeMarca(chuchu::Scene& scene, const chuchu::GameObject& desde) {
    return chuchu::Physics::raycastDownName(scene, desde.position(), kAlcanceRayo);
}

// Reads a single digit: '3' gives index 2. A position past the end, a character that is no digit
// and '0' all give -1, so test the result before using it as an index.
int indiceCambio(const std::string& marca, std::size_t posicion) {
    // The cast is needed because std::isdigit is undefined for negative char values.
    if (posicion >= marca.size() || !std::isdigit(static_cast<unsigned char>(marca[posicion]))) return -1;
    return (marca[posicion] - '0') - 1;
}

// A text shorter than the prefix compares unequal, so it gives false.
bool empiezaPor(const std::string& texto, std::string_view prefijo) {
    return texto.compare(0, prefijo.size(), prefijo) == 0;
}

// Moves the pivot by 0.2 per call until the limit is reached, then clears the flag that armed the
// move. A sideways move returns early, so a lengthwise one waits for it. The side limits are not
// snapped to, so the pivot may end up to a step beyond them.
void cambiosCamara(chuchu::GameObject& pivote, int correccion) {
    chuchu::Vec3 p = pivote.localPosition();
    constexpr float paso = 0.2f;
    if (g::cambioCamaraX && g::cambioEje == "X") {
        if (g::camaraLimX == 0) {
            if (p.x > 0)
                p.x -= paso;
            else if (p.x < 0)
                p.x += paso;
            // The window is not symmetric: it catches the pivot coming from either side.
            if (p.x > -0.1f && p.x < 0.2f) {
                p.x = 0;
                // marcaCamara flips this sign again at the next side marker, so after a return to
                // the centre the camera swings out to the same side as before.
                g::camaraX = -g::camaraX;
                g::cambioCamaraX = false;
            }
        } else if (g::camaraX == -1) {
            p.x += paso;
            if (p.x >= g::camaraLimX) g::cambioCamaraX = false;
        } else if (g::camaraX == 1) {
            p.x -= paso;
            if (p.x <= g::camaraLimX) g::cambioCamaraX = false;
        }
        pivote.setLocalPosition(p);
        return;
    }
    // The axis names are compared exactly: upper case "X" above, lower case "z" here.
    if (!(g::cambioCamaraZ && g::cambioEje == "z")) return;
    // For the same g::camaraZ, a correccion of -1 reverses both the direction of travel and the
    // comparison with the limit.
    if (correccion == 1) {
        if (g::camaraZ == -1) {
            p.z += paso;
            if (p.z >= g::camaraLimAlante) g::cambioCamaraZ = false;
        } else if (g::camaraZ == 1) {
            p.z -= paso;
            if (p.z <= g::camaraLimAtras) g::cambioCamaraZ = false;
        }
    } else if (correccion == -1) {
        if (g::camaraZ == -1) {
            p.z -= paso;
            if (p.z <= g::camaraLimAlante) g::cambioCamaraZ = false;
        } else if (g::camaraZ == 1) {
            p.z += paso;
            if (p.z >= g::camaraLimAtras) g::cambioCamaraZ = false;
        }
    }
    pivote.setLocalPosition(p);
}

void cambiandoCamara(chuchu::GameObject& principal, chuchu::GameObject& frontal, chuchu::GameObject& trasera) {
    principal.setActive(false);
    frontal.setActive(false);
    trasera.setActive(false);
    g::camaraActual += 1;
    // The views are numbered 1 to 3, so after 3 comes 1.
    if (g::camaraActual > 3) g::camaraActual = 1;
    if (g::camaraActual == 1) principal.setActive(true);
    if (g::camaraActual == 2) frontal.setActive(true);
    if (g::camaraActual == 3) trasera.setActive(true);
}

// Swaps the front and rear views so that the active one faces the new direction; the main view, 1,
// is left alone.
void vistasAlInvertir(chuchu::GameObject& frontal, chuchu::GameObject& trasera) {
    if (g::camaraActual == 2 && g::direccion == -1) {
        trasera.setActive(true);
        frontal.setActive(false);
        g::camaraActual = 3;
    } else if (g::camaraActual == 3 && g::direccion == 1) {
        frontal.setActive(true);
        trasera.setActive(false);
        g::camaraActual = 2;
    }
}

// Returns true if the marker was one for the camera.
bool marcaCamara(const std::string& marca) {
    if (marca == "ccd" || marca == "cci") {
        g::cambioCamaraX = true;
        g::cambioEje = "X";
        g::camaraX = -g::camaraX;
        // The limit lies opposite to the sign: -1 gives 3.9, which cambiosCamara approaches by
        // adding, and 1 gives -3.9.
        g::camaraLimX = float(g::camaraX) * -3.9f;
        return true;
    }
    if (marca == "ccc") {
        g::cambioCamaraX = true;
        g::cambioEje = "X";
        g::camaraLimX = 0;
        return true;
    }
    return false;
}

// Both conditions are needed, so a train coasting without power is not frozen until it is below
// 0.2.
void congelaEnReposo(chuchu::Scene& scene) {
    if (g::potencia == 0 && g::moveSpeed < 0.2f) congelaTren(scene);
}

void paraJuego(chuchu::GameObject& aguja) {
    g::potencia = 0;
    g::guibotones.setActive(false);
    const chuchu::Vec3 s = aguja.localScale();
    // Only the width goes to 0; the other two scales are kept.
    aguja.setLocalScale({0, s.y, s.z});
}

void animaConductor(chuchu::Scene& scene, const std::string& estado) {
    if (auto* a = scene.find("Conductor").componentOrNull<chuchu::Animator>()) a->play(estado);
}

// Rounding 0 to 1 times two favours the middle: values strictly between 0.25 and 0.75 give 1,
// while the ties 0.5 and 1.5 round to 0 and 2. The outer results get about a quarter each.
const char* estadoBaile(float aleatorio) {
    const float n = chuchu::roundHalfEven(aleatorio * 2.0f);
    if (n == 1) return "Emote_Dance_NoBones_CMF";
    if (n == 0) return "Emote_Bendy_CMF";
    return "aplausos";
}

void baile(chuchu::Scene& scene) { animaConductor(scene, estadoBaile(chuchu::Random::value())); }

void silenciaRuedas(chuchu::Scene& scene) {
    if (auto* a = scene.find("ruedaMaster").componentOrNull<chuchu::AudioSource>()) a->setVolume(0);
}

// An empty clip name or a source without audio is passed over silently.
void suena(chuchu::GameObject& fuente, const std::string& clip) {
    if (clip.empty()) return;
    if (auto* a = fuente.componentOrNull<chuchu::AudioSource>()) a->playOneShot(clip, 1.0f);
}

}  // namespace TrenComun
