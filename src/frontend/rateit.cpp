/*
 * Fills the rating prompt and turns a press into one of two answers. onStart writes the texts and,
 * on the rate button alone, builds the grown-up check; pulsacion opens that check with two
 * callbacks, so its outcome decides between aceptaValorar and declina. The decline button goes
 * straight to declina. Both answers land in d::rateit and end by requesting the menu, but
 * acceptance alone reaches the preferences and the link.
 */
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
});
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
        // puerta_ is set here because onStart built the check for this button name. A press while
        // the check is open is ignored.
        if (!puertaAbierta()) abrePuerta();
    } else if (seleccionado == "GUIplacaNO") {
        declina();
    }
}

void rateit::aceptaValorar() {
    d::rateit = 1;
    chuchu::Preferences::setInt("rateit", d::rateit);
    chuchu::Preferences::save();
    abreEnlace(enlaceTienda());
    chuchu::Engine::current().requestScene("menu");
}

void rateit::declina() {
    // Nothing is written to the store.
    d::rateit = 9;
    chuchu::Engine::current().requestScene("menu");
}

std::string rateit::enlaceTienda() const { return enlace.empty() ? enlacePropio() : enlace; }

std::string rateit::enlacePropio() { return std::string("market://details?id=") + CHUCHU_PACKAGE_ID; }

void rateit::abreEnlace(const std::string& link) {
    if (enlaceAceptable(link)) chuchu::App::openUrl(link);
    else chuchu::Log::dev("rating link \"" + link + "\" refused: only market: and https: links are opened");
}

bool rateit::enlaceAceptable(const std::string& link) {
    const bool esquema = link.rfind("market://", 0) == 0 || link.rfind("https://", 0) == 0;
    if (!esquema || link.size() <= std::string("https://").size()) return false;
    // Read as unsigned, the bytes of accented UTF-8 letters lie above 0x7f and pass; as signed
    // chars they could be negative and fail the 0x20 test.
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

void rateit::construyePuerta() { puerta_ = &PuertaPadres::construye(object()); }

void rateit::abrePuerta() {
    // Both callbacks hold this, so the check must not call them once this behaviour is gone.
    puerta_->abre([this] { aceptaValorar(); }, [this] { declina(); });
}
