#include "scenery/tiraConvoy.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/time/Time.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <cmath>
#include <memory>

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

std::string dibujoDe(const std::string& coche) { return coche == "w00" ? "tiraL" : "tira" + coche.substr(2); }

chuchu::GameObject& imagen(chuchu::GameObject& padre, const std::string& nombre, const std::string& dibujo,
                           chuchu::Vec2 tam, float x) {
    chuchu::GameObject& o = padre.addChild(nombre);
    auto e = std::make_unique<chuchu::UiElement>();
    e->size = tam;
    o.addComponent(std::move(e), "UiElement");
    auto i = std::make_unique<chuchu::UiImage>();
    i->picture = dibujo;
    i->catchesTouches = false;
    i->preserveAspect = true;
    o.addComponent(std::move(i), "UiImage");
    o.setLocalPosition({x, 0, 0});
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

std::vector<bool> tiraConvoy::enSuSitio(const std::vector<std::string>& tira, const g::ListaTrenes& trenes,
                                        int iTrenes) {
    std::vector<bool> sitio(tira.size(), false);
    const int ultimo = std::min(iTrenes, int(trenes.size()) - 1);
    int loco = -1;
    for (int i = 0; i <= ultimo; ++i)
        if (trenes[i] == "w00") loco = i;
    const auto enTira = std::find(tira.begin(), tira.end(), "w00");
    if (loco < 0 || enTira == tira.end()) return sitio;
    const int locoEnTira = int(enTira - tira.begin());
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
    coches_ = coches;
    encendidos_.assign(coches.size(), false);
    saltos_.assign(coches.size(), 0.0f);

    const float ancho = altura * kAnchoCoche, hueco = altura * kHueco, flecha = altura * kAnchoFlecha;
    const float total = coches.empty() ? 0 : coches.size() * (ancho + hueco) + flecha;
    if (auto* e = object().componentOrNull<chuchu::UiElement>()) e->setSize({total + 2 * hueco, altura + 2 * hueco});
    float x = -total / 2 + ancho / 2;
    for (std::size_t k = 0; k < coches.size(); ++k, x += ancho + hueco) {
        chuchu::GameObject& o = imagen(object(), "tira" + coches[k], dibujoDe(coches[k]), {ancho, altura}, x);
        o.component<chuchu::UiImage>().color = kApagado;
        dibujos_.push_back(o.id());
    }
    // The front of the train is at the right: it runs that way.
    if (!coches.empty()) imagen(object(), "tiraMarcha", "tiraMarcha", {flecha, altura * 0.7f}, x - ancho / 2 + flecha / 2);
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
}

void tiraConvoy::onFrame() {
    const std::string& texto = find("textEnganches").component<chuchu::UiText>().getText();
    if (texto != texto_) {
        texto_ = texto;
        construye(cochesDeTexto(texto));
    }
    pinta(chuchu::Time::deltaTime());
}
