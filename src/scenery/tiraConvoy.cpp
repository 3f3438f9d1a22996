#include "scenery/tiraConvoy.h"

#include "frontend/PiezasUi.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/time/Time.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <cmath>

namespace {

const bool registered = chuchu::registerComponent<tiraConvoy>(
    "tiraConvoy", [](chuchu::FieldTable<tiraConvoy>& f) { f.add("altura", &tiraConvoy::altura); });

// Car pictures are a little wider than tall; the arrow is narrower.
constexpr float kAnchoCoche = 1.35f;
constexpr float kAnchoFlecha = 0.75f;
constexpr float kHueco = 0.08f;
constexpr float kSalto = 0.45f;
// A car still to fetch is shown pale, so that the lit ones stand out.
const chuchu::Color kApagado{1, 1, 1, 0.4f};
const chuchu::Color kEncendido{1, 1, 1, 1};
const chuchu::Color kSobra{1, 0.45f, 0.45f, 1};
// The wobble of a car too many: degrees either way, turns a second.
constexpr float kVaivenGrados = 9;
constexpr float kVaivenVueltas = 1.6f;

std::string dibujoDe(const std::string& coche) { return coche == "w00" ? "tiraL" : "tira" + coche.substr(2); }

chuchu::GameObject& imagen(chuchu::GameObject& padre, const std::string& nombre, const std::string& dibujo,
                           chuchu::Vec2 tam, float x) {
    chuchu::GameObject& o = piezas::elemento(padre, nombre, {x, 0}, tam);
    auto& i = piezas::agrega<chuchu::UiImage>(o, "UiImage");
    i.picture = dibujo;
    i.catchesTouches = false;
    i.preserveAspect = true;
    return o;
}

}  // namespace

std::vector<std::string> tiraConvoy::cochesDeTexto(const std::string& texto) {
    std::vector<std::string> coches;
    std::size_t desde = 0;
    while (desde <= texto.size()) {
        std::size_t hasta = texto.find('-', desde);
        if (hasta == std::string::npos) hasta = texto.size();
        const std::string parte = texto.substr(desde, hasta - desde);
        if (parte == "L") coches.push_back("w00");
        else if (parte == "1" || parte == "2" || parte == "3") coches.push_back("w0" + parte);
        else return {};
        desde = hasta + 1;
    }
    // A train has its locomotive once, and each wagon once.
    for (std::size_t i = 0; i < coches.size(); ++i)
        if (std::count(coches.begin(), coches.end(), coches[i]) != 1) return {};
    if (std::find(coches.begin(), coches.end(), "w00") == coches.end()) return {};
    return coches;
}

namespace {

// The locomotive's entry in the train list and in the strip, or -1.
std::pair<int, int> locomotoraEn(const std::vector<std::string>& tira, const g::ListaTrenes& trenes, int ultimo) {
    int loco = -1;
    for (int i = 0; i <= ultimo; ++i)
        if (trenes[i] == "w00") loco = i;
    const auto enTira = std::find(tira.begin(), tira.end(), "w00");
    return {loco, enTira == tira.end() ? -1 : int(enTira - tira.begin())};
}

}  // namespace

std::vector<tiraConvoy::Sobrante> tiraConvoy::sobrantes(const std::vector<std::string>& tira,
                                                        const g::ListaTrenes& trenes, int iTrenes) {
    std::vector<Sobrante> fuera;
    const int ultimo = std::min(iTrenes, int(trenes.size()) - 1);
    const auto [loco, locoEnTira] = locomotoraEn(tira, trenes, ultimo);
    if (loco < 0 || locoEnTira < 0) return fuera;
    // Rear first, so that the list reads left to right as the strip does.
    for (int entrada = ultimo; entrada >= 0; --entrada) {
        const int lugar = locoEnTira + loco - entrada;
        if (lugar < 0 || lugar >= int(tira.size())) fuera.push_back({trenes[entrada], lugar});
    }
    return fuera;
}

std::vector<bool> tiraConvoy::enSuSitio(const std::vector<std::string>& tira, const g::ListaTrenes& trenes,
                                        int iTrenes) {
    std::vector<bool> sitio(tira.size(), false);
    const int ultimo = std::min(iTrenes, int(trenes.size()) - 1);
    const auto [loco, locoEnTira] = locomotoraEn(tira, trenes, ultimo);
    if (loco < 0 || locoEnTira < 0) return sitio;
    // The strip reads from the rear (left) to entry 0 (right): one step right is one entry down.
    for (std::size_t k = 0; k < tira.size(); ++k) {
        const int entrada = loco - (int(k) - locoEnTira);
        sitio[k] = entrada >= 0 && entrada <= ultimo && trenes[entrada] == tira[k];
    }
    return sitio;
}

void tiraConvoy::construye(const std::vector<std::string>& coches) {
    for (std::uint64_t id : dibujos_)
        if (chuchu::GameObject* o = scene().objectByIdOrNull(id)) o->destroy();
    if (chuchu::GameObject* f = object().findChildOrNull("tiraMarcha")) f->destroy();
    dibujos_.clear();
    colocaSobrantes({});
    coches_ = coches;
    encendidos_.assign(coches.size(), false);
    saltos_.assign(coches.size(), 0.0f);

    const float ancho = altura * kAnchoCoche, hueco = altura * kHueco;
    const float total = coches.empty() ? 0 : coches.size() * (ancho + hueco) + altura * kAnchoFlecha;
    if (auto* e = object().componentOrNull<chuchu::UiElement>()) e->setSize({total + 2 * hueco, altura + 2 * hueco});
    for (std::size_t k = 0; k < coches.size(); ++k) {
        chuchu::GameObject& o = imagen(object(), "tira" + coches[k], dibujoDe(coches[k]), {ancho, altura}, xDe(int(k)));
        o.component<chuchu::UiImage>().color = kApagado;
        dibujos_.push_back(o.id());
    }
    // The front of the train is at the right: it runs that way.
    if (!coches.empty()) {
        const float flecha = altura * kAnchoFlecha;
        const float x = xDe(int(coches.size()) - 1) + ancho / 2 + hueco + flecha / 2;
        imagen(object(), "tiraMarcha", "tiraMarcha", {flecha, altura * 0.7f}, x);
    }
}

// The centre of the picture at a strip entry; past the right end, beyond the arrow.
float tiraConvoy::xDe(int lugar) const {
    const float ancho = altura * kAnchoCoche, hueco = altura * kHueco, flecha = altura * kAnchoFlecha;
    const float n = float(coches_.size());
    const float izquierda = -(n * (ancho + hueco) + flecha) / 2;
    float x = izquierda + ancho / 2 + float(lugar) * (ancho + hueco);
    if (lugar >= int(coches_.size())) x += flecha + hueco;
    return x;
}

// Cars too many: a reddened picture at its place beyond the strip.
void tiraConvoy::colocaSobrantes(const std::vector<Sobrante>& sobrantes) {
    for (std::uint64_t id : dibujosSobrantes_)
        if (chuchu::GameObject* o = scene().objectByIdOrNull(id)) o->destroy();
    dibujosSobrantes_.clear();
    sobrantes_ = sobrantes;
    for (const Sobrante& s : sobrantes) {
        chuchu::GameObject& o = imagen(object(), "tiraSobra" + s.coche, dibujoDe(s.coche),
                                       {altura * kAnchoCoche, altura}, xDe(s.lugar));
        o.component<chuchu::UiImage>().color = kSobra;
        dibujosSobrantes_.push_back(o.id());
    }
}

void tiraConvoy::pinta(float dt) {
    const std::vector<bool> sitio = enSuSitio(coches_, g::trenes, g::iTrenes);
    for (std::size_t k = 0; k < coches_.size(); ++k) {
        chuchu::GameObject* o = scene().objectByIdOrNull(dibujos_[k]);
        if (!o) continue;
        if (sitio[k] && !encendidos_[k]) saltos_[k] = kSalto;
        encendidos_[k] = sitio[k];
        saltos_[k] = std::max(0.0f, saltos_[k] - dt);
        o->component<chuchu::UiImage>().color = sitio[k] ? kEncendido : kApagado;
        // A lit car hops once, so that a child sees which one just joined.
        const float s = 1.0f + 0.3f * std::sin(3.14159265f * saltos_[k] / kSalto);
        o->setLocalScale({s, s, 1});
    }
    const std::vector<Sobrante> fuera = sobrantes(coches_, g::trenes, g::iTrenes);
    if (fuera != sobrantes_) colocaSobrantes(fuera);
    vaiven_ = fuera.empty() ? 0 : vaiven_ + dt;
    const float grados = kVaivenGrados * std::sin(2 * 3.14159265f * kVaivenVueltas * vaiven_);
    for (std::uint64_t id : dibujosSobrantes_)
        if (chuchu::GameObject* o = scene().objectByIdOrNull(id)) o->setLocalEulerAngles({0, 0, grados});
}

void tiraConvoy::onFrame() {
    const std::string& texto = find("textEnganches").component<chuchu::UiText>().getText();
    if (texto != texto_) {
        texto_ = texto;
        construye(cochesDeTexto(texto));
    }
    pinta(chuchu::Time::deltaTime());
}
