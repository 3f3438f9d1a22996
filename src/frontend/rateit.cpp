#include "frontend/rateit.h"

#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/Preferences.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "state/d.h"

#include <memory>

#ifndef CHUCHU_PACKAGE_ID
#define CHUCHU_PACKAGE_ID "org.chuchu.toytrain"
#endif

namespace {
const bool registered = chuchu::registerComponent<rateit>("rateit", [](chuchu::FieldTable<rateit>& f) {
    f.add("enlace", &rateit::enlace);
});
const bool registeredOps = chuchu::registerOperations<rateit>("rateit", {
    {"pulsacion", &rateit::pulsacion},
    {"respuesta1", &rateit::respuesta1},
    {"respuesta2", &rateit::respuesta2},
    {"respuesta3", &rateit::respuesta3},
    {"respuesta4", &rateit::respuesta4},
    {"cierraPuerta", &rateit::cierraPuerta},
});

// The check's look, in canvas units: a dimmed screen, a light card, four big number
// buttons in bright toy colours and a cancel button in the card's corner.
const chuchu::Color kFondo{0.08f, 0.1f, 0.2f, 0.85f};
const chuchu::Color kTarjeta{1.0f, 0.97f, 0.88f, 1.0f};
const chuchu::Color kTinta{0.15f, 0.15f, 0.25f, 1.0f};
const chuchu::Color kColoresNumeros[4] = {
    {0.95f, 0.45f, 0.35f, 1}, {0.35f, 0.7f, 0.95f, 1}, {0.5f, 0.8f, 0.4f, 1}, {0.98f, 0.78f, 0.3f, 1}};

template <class T> T& agrega(chuchu::GameObject& o, const char* tipo) {
    auto& c = static_cast<T&>(o.addComponent(std::make_unique<T>(), tipo));
    return c;
}

chuchu::GameObject& elemento(chuchu::GameObject& padre, const std::string& nombre, chuchu::Vec2 pos,
                             chuchu::Vec2 size) {
    chuchu::GameObject& o = padre.addChild(nombre);
    o.setLocalPosition({pos.x, pos.y, 0.0f});
    agrega<chuchu::UiElement>(o, "UiElement").setSize(size);
    return o;
}

chuchu::UiText& texto(chuchu::GameObject& o, float tam, chuchu::Color color) {
    auto& t = agrega<chuchu::UiText>(o, "UiText");
    t.fontSize = tam;
    t.color = color;
    t.outline = chuchu::Color{1, 1, 1, 0};
    return t;
}

chuchu::GameObject* canvasDe(chuchu::GameObject& o) {
    for (chuchu::GameObject* p = o.parent(); p; p = p->parent())
        if (p->componentOrNull<chuchu::Canvas>()) return p;
    return o.parent();
}
}  // namespace

std::vector<std::string> rateit::requiredNames() const {
    return {"GUImensaje1a", "GUImensaje1b", "GUImensaje2a", "GUImensaje2b"};
}

std::vector<chuchu::RequiredComponent> rateit::requiredComponents() const {
    std::vector<chuchu::RequiredComponent> lista;
    for (const std::string& n : requiredNames()) lista.push_back(chuchu::needs<chuchu::UiText>(n));
    return lista;
}

void rateit::onStart() {
    find("GUImensaje1a").component<chuchu::UiText>().setText(d::texto20);
    find("GUImensaje1b").component<chuchu::UiText>().setText(d::texto21);
    find("GUImensaje2a").component<chuchu::UiText>().setText(d::texto22);
    find("GUImensaje2b").component<chuchu::UiText>().setText(d::texto23);
    // The rate button owns the check; the decline button has nothing behind it.
    if (object().name() == "GUIplaca") construyePuerta();
}

void rateit::pulsacion() {
    seleccionado = object().name();
    if (seleccionado == "GUIplaca") {
        if (!puertaAbierta()) abrePuerta();
    } else if (seleccionado == "GUIplacaNO") {
        declina();
    }
}

void rateit::respuesta1() { responde(0); }
void rateit::respuesta2() { responde(1); }
void rateit::respuesta3() { responde(2); }
void rateit::respuesta4() { responde(3); }

void rateit::cierraPuerta() {
    if (puertaAbierta()) declina();
}

void rateit::responde(int boton) {
    if (!puertaAbierta()) return;
    if (pregunta_.numeros[static_cast<std::size_t>(boton)] == pregunta_.objetivo) aceptaValorar();
    else declina();
}

void rateit::aceptaValorar() {
    puerta_->setActive(false);
    d::rateit = 1;
    chuchu::Preferences::setInt("rateit", d::rateit);
    chuchu::Preferences::save();
    const std::string link = enlaceTienda();
    if (enlaceAceptable(link)) chuchu::App::openUrl(link);
    else chuchu::Log::dev("rating link \"" + link + "\" refused: only market: and https: links are opened");
    chuchu::Engine::current().requestScene("menu");
}

void rateit::declina() {
    if (puerta_) puerta_->setActive(false);
    // Nothing is written to the store.
    d::rateit = 9;
    chuchu::Engine::current().requestScene("menu");
}

std::string rateit::enlaceTienda() const {
    return enlace.empty() ? std::string("market://details?id=") + CHUCHU_PACKAGE_ID : enlace;
}

bool rateit::enlaceAceptable(const std::string& link) {
    const bool esquema = link.rfind("market://", 0) == 0 || link.rfind("https://", 0) == 0;
    if (!esquema || link.size() <= std::string("https://").size()) return false;
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

void rateit::construyePuerta() {
    chuchu::GameObject* padre = canvasDe(object());
    // Last child of the canvas: drawn over the whole prompt, and it covers its buttons.
    puerta_ = padre ? &padre->addChild("GUIpuerta") : &scene().createObject("GUIpuerta");
    agrega<chuchu::UiElement>(*puerta_, "UiElement").setSize({10000, 10000});
    agrega<chuchu::UiImage>(*puerta_, "UiImage").color = kFondo;

    chuchu::GameObject& tarjeta = elemento(*puerta_, "GUIpuertaTarjeta", {0, 0}, {960, 480});
    agrega<chuchu::UiImage>(tarjeta, "UiImage").color = kTarjeta;

    chuchu::GameObject& pregunta = elemento(tarjeta, "GUIpuertaPregunta", {-50, 140}, {760, 140});
    texto(pregunta, 40, kTinta);

    const std::string yo = object().path() + "/rateit.";
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        chuchu::GameObject& b = elemento(tarjeta, "GUIpuertaNumero" + n, {-330.0f + 220.0f * i, -70}, {190, 170});
        agrega<chuchu::UiImage>(b, "UiImage").color = kColoresNumeros[i];
        texto(b, 84, kTinta);
        agrega<chuchu::UiButton>(b, "UiButton").onPress = {yo + "respuesta" + n};
    }
    chuchu::GameObject& cerrar = elemento(tarjeta, "GUIpuertaNO", {410, 170}, {110, 110});
    agrega<chuchu::UiImage>(cerrar, "UiImage").color = chuchu::Color{0.85f, 0.85f, 0.85f, 1};
    texto(cerrar, 64, kTinta).setText("X");
    agrega<chuchu::UiButton>(cerrar, "UiButton").onPress = {yo + "cierraPuerta"};

    // Made after the scene was loaded, so these parts are bound here.
    puerta_->setActive(false);
    std::vector<chuchu::Component*> partes;
    scene().forEachObject([&](chuchu::GameObject& o) {
        for (chuchu::GameObject* p = &o; p; p = p->parent())
            if (p == puerta_) {
                for (const auto& c : o.components()) partes.push_back(c.get());
                break;
            }
    });
    for (chuchu::Component* c : partes) c->initialize();
}

void rateit::abrePuerta() {
    pregunta_ = PuertaPadres::nueva(idiomaDeTextos(d::idiomaTipo));
    chuchu::GameObject& tarjeta = *puerta_->findChildOrNull("GUIpuertaTarjeta");
    tarjeta.findChildOrNull("GUIpuertaPregunta")->component<chuchu::UiText>().setText(pregunta_.texto);
    for (int i = 0; i < 4; ++i)
        tarjeta.findChildOrNull("GUIpuertaNumero" + std::to_string(i + 1))
            ->component<chuchu::UiText>()
            .setText(std::to_string(pregunta_.numeros[static_cast<std::size_t>(i)]));
    puerta_->setActive(true);
}
