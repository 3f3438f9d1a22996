/*
 * Writes a level record into the shared state g and the loaded scene. aplica copies the limits
 * into g first, then places the pivot, forms the train, removes objects and fills the bubble and
 * the panel. The order matters, since helpers read back what earlier steps left in g, such as the
 * camera limits and the name at the head of the train. nombresNecesarios and componentesNecesarios
 * walk the same records to list what those steps look up, so a new lookup in a step needs an entry
 * there too.
 */
#include "levels/NivelRegistro.h"

#include "platform/physics/RigidBody.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "state/g.h"

#include <algorithm>
#include <charconv>

using chuchu::GameObject;
using chuchu::Vec3;

namespace niveles {

// Has to run before aplica, which sets the coal only when the record has a value: run afterwards,
// it would put 0 over that value. The power and the uncoupling pause are not reset here; opcion
// clears them when a level is left through the menu button.
void reiniciaEstado() {
    g::moveSpeed = 0;
    g::aceleracion = false;
    g::frenada = false;
    g::dragFrontal = 0.2f;
    g::juego = 0;
    g::crono = 0;
    g::miError = 0;
    g::direccion = 1;
    g::saltoColision = false;
    g::verBoing = false;
    g::engancheF = false;
    g::engancheT = false;
}

void vaciaTrenes() { g::trenes = g::ListaTrenes{}; }

void locomotoraCinematica(chuchu::Behaviour& setup, bool cinematica) {
    setup.find("w00").component<chuchu::RigidBody>().setKinematic(cinematica);
}

namespace {

void colocaPivote(chuchu::Behaviour& setup, const NivelRegistro& n) {
    GameObject& pivote = setup.find(n.pivote);
    if (!n.pivotePorEjes) {
        pivote.setLocalPosition(Vec3(g::camaraLimX, g::camaraLimInf, g::camaraLimAtras));
        return;
    }
    // Each write is read back before the next, so the pivot moves first in x, then in y, then in
    // z, and ends at the same three limits as the single write above.
    Vec3 p = pivote.localPosition();
    p.x = g::camaraLimX;
    pivote.setLocalPosition(p);
    p = pivote.localPosition();
    p.y = g::camaraLimInf;
    pivote.setLocalPosition(p);
    p = pivote.localPosition();
    p.z = g::camaraLimAtras;
    pivote.setLocalPosition(p);
}

void formaTren(chuchu::Behaviour& setup, const NivelRegistro& n) {
    vaciaTrenes();
    // The list was just emptied, so places past the starting train stay empty, and the second test
    // keeps the loop inside the list.
    for (std::size_t i = 0; i < n.trenInicial.size() && i < g::trenes.size(); ++i) g::trenes[i] = n.trenInicial[i];
    for (const CocheColocado& c : n.colocaciones) setup.find(c.coche).setLocalPosition(c.posicion);
    for (const CocheValor& m : n.masas) setup.find(m.coche).component<chuchu::RigidBody>().setMass(m.valor);
    // The index of the last car, not the number of cars: a lone "w00" gives 0, three cars give 2.
    g::iTrenes = static_cast<int>(n.trenInicial.size()) - 1;
    g::direccion = 1;
    // Read from the list filled above, so the pilot point belongs to the car at the head,
    // whichever it is.
    g::piloto = &setup.find(g::trenes[0] + "/pilotoF");
    for (const CocheValor& giro : n.giros) {
        GameObject& coche = setup.find(giro.coche);
        const Vec3 e = coche.eulerAngles();
        coche.setEulerAngles(Vec3(e.x, giro.valor, e.z));
    }
}

void retira(chuchu::Behaviour& setup, const NivelRegistro& n) {
    for (const PasoRetirada& paso : n.retiradas) {
        GameObject& o = setup.find(paso.nombre);
        if (paso.tipo == PasoRetirada::Tipo::destruye)
            o.destroy();
        else
            o.setRendererEnabled(false);
    }
}

void colocaAyuda(chuchu::Behaviour& setup, const NivelRegistro& n, GameObject* botonSentido) {
    if (n.ayuda) {
        g::mensajeayuda = &setup.find("mensajeAyuda");
        setup.find("txtAyuda").component<chuchu::UiText>().setText(*n.ayuda->texto);
    }
    if (n.sentido == BotonSentido::mostrar && botonSentido) botonSentido->setActive(true);
    if (!n.ayuda) return;
    const AyudaNivel& a = *n.ayuda;
    GameObject& burbuja = *g::mensajeayuda;
    const Vec3 ancla = setup.find(a.ancla).localPosition();
    // The offset shifts x and y only: an anchor at (100, 50, 3) with offset (20, -10) puts the
    // bubble at (120, 40, 3).
    burbuja.setLocalPosition(Vec3(ancla.x + a.desplazamiento.x, ancla.y + a.desplazamiento.y, ancla.z));
    burbuja.setLocalScale(a.espejo);
    if (a.espejoEnTexto) setup.find("txtAyuda").setLocalScale(a.espejo);
    burbuja.setActive(false);
}

void rellenaPanel(chuchu::Behaviour& setup, const NivelRegistro& n) {
    setup.find("panelInfo").component<chuchu::UiImage>().setPicture(n.imagenPanel);
    setup.find("mensaje1I").component<chuchu::UiText>().setText(n.titulo.valor());
    setup.find("mensaje2I").component<chuchu::UiText>().setText(n.segundaLinea.valor());
    setup.find("mensaje3I").component<chuchu::UiText>().setText(n.objetivo.valor());
    if (n.composicion) setup.find("textEnganches").component<chuchu::UiText>().setText(*n.composicion);
}

}  // namespace

void aplica(chuchu::Behaviour& setup, const NivelRegistro& n, GameObject* botonSentido) {
    if (n.crono) g::crono = *n.crono;
    g::moveSpeedMax = n.moveSpeedMax;
    g::potMax = n.potMax;
    // The cast drops the fraction: a potMax of 120 gives 2, not 2.4.
    g::incremento = static_cast<int>(n.potMax / 50.0f);
    g::camaraLimX = n.camaraLimX;
    g::camaraLimInf = n.camaraLimInf;
    g::camaraLimAtras = n.camaraLimAtras;
    g::camaraLimAlante = n.camaraLimAlante;
    // Hiding is done here, while showing waits for colocaAyuda; dejar matches neither and leaves
    // the button as it was.
    if (n.sentido == BotonSentido::ocultar && botonSentido) botonSentido->setActive(false);
    colocaPivote(setup, n);
    formaTren(setup, n);
    retira(setup, n);
    if (n.meta) setup.find("Metafinal").setLocalPosition(*n.meta);
    if (n.efectoMeta) setup.find("efectoMeta").setLocalPosition(*n.efectoMeta);
    colocaAyuda(setup, n, botonSentido);
    rellenaPanel(setup, n);
}

std::string textoCrono(float crono) {
    char buf[32];
    // to_chars writes no ending zero byte, so the string is cut at end. It ignores the locale:
    // 12.5 gives "12.5" with a point.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, crono);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::vector<std::string> nombresNecesarios(const std::vector<NivelRegistro>& registros) {
    std::vector<std::string> nombres{"w00", "w00/pilotoF"};
    auto add = [&](const std::string& s) {
        if (std::find(nombres.begin(), nombres.end(), s) == nombres.end()) nombres.push_back(s);
    };
    for (const NivelRegistro& n : registros) {
        add(n.pivote);
        for (const std::string& c : n.trenInicial) add(c);
        // Needs a starting train of at least one car, since front() on an empty list is undefined.
        add(n.trenInicial.front() + "/pilotoF");
        for (const CocheColocado& c : n.colocaciones) add(c.coche);
        for (const CocheValor& c : n.masas) add(c.coche);
        for (const CocheValor& c : n.giros) add(c.coche);
        for (const PasoRetirada& p : n.retiradas) add(p.nombre);
        if (n.meta) add("Metafinal");
        if (n.efectoMeta) add("efectoMeta");
        if (n.sentido != BotonSentido::dejar) add("GUIsentido");
        if (n.ayuda) {
            add("mensajeAyuda");
            add("txtAyuda");
            add(n.ayuda->ancla);
        }
        for (const char* panel : {"panelInfo", "mensaje1I", "mensaje2I", "mensaje3I"}) add(panel);
        if (n.composicion) add("textEnganches");
    }
    return nombres;
}

std::vector<chuchu::RequiredComponent> componentesNecesarios(const std::vector<NivelRegistro>& registros) {
    std::vector<chuchu::RequiredComponent> lista;
    std::vector<std::string> cuerpos{"w00"}, textos;
    auto add = [](std::vector<std::string>& v, const std::string& s) {
        if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
    };
    for (const NivelRegistro& n : registros) {
        // The controllers drive every car of the starting train by its rigid body.
        for (const std::string& c : n.trenInicial) add(cuerpos, c);
        // A mass may belong to a car outside the starting train, so these are added too; one
        // already listed is skipped.
        for (const CocheValor& c : n.masas) add(cuerpos, c.coche);
        if (n.ayuda) add(textos, "txtAyuda");
        for (const char* panel : {"mensaje1I", "mensaje2I", "mensaje3I"}) add(textos, panel);
        if (n.composicion) add(textos, "textEnganches");
    }
    for (const std::string& c : cuerpos) lista.push_back(chuchu::needs<chuchu::RigidBody>(c));
    for (const std::string& t : textos) lista.push_back(chuchu::needs<chuchu::UiText>(t));
    lista.push_back(chuchu::needs<chuchu::UiImage>("panelInfo"));
    return lista;
}

}  // namespace niveles
